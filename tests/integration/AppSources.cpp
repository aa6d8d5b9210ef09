// The integration tests drive the program's own autopilot and race runner. app/ builds an
// executable, not a library, so their sources are compiled into this test binary here.
#include "app/Autopilot.cpp"
#include "app/RaceRunner.cpp"
