#pragma once
#error "game/ keeps its data through engine/prefs and engine/services; SQLite is the engine's own"
