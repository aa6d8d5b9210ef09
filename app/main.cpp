/*
 * Declares the command line, parses it once and passes control to a single front end, whose return
 * value becomes the exit status. The subcommands are registered before the parse, with option
 * structs that live in main, so the values are in place when the matching function reads them.
 * Help and version requests end the program early, as do bad arguments.
 */
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "app/DesktopMain.h"
#include "app/NotificationsCommand.h"
#include "app/ReplayCommand.h"
#include "app/RunCommand.h"
#include "app/ValidateCommand.h"
#include "app/ViewCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"Traffic Racer: an endless traffic racing game", "traffic-racer"};
    app.set_version_flag("--version", std::string("traffic-racer ") + TR_VERSION);
    // Zero is allowed so that the bare program can start the game; a second subcommand is a parse
    // error.
    app.require_subcommand(0, 1);

    RunOptions run;
    CLI::App* runCmd =
        app.add_subcommand("run", "Race headless on the manual clock, the autopilot driving, and print a JSON summary");
    AddRunOptions(*runCmd, run);

    PlayOptions race;
    race.race = true;
    CLI::App* playCmd = app.add_subcommand("play", "Race in a window: through the menus to a run of the mode, world and car");
    AddRaceWindowOptions(*playCmd, race);

    ValidateOptions validate;
    CLI::App* validateCmd = app.add_subcommand("validate", "Check all content and the invariants the game relies on");
    // The check runs during the parse, so a path that is not an existing folder exits with 2
    // before RunValidate is reached.
    validateCmd->add_option("--assets", validate.assets, "Assets folder")->check(CLI::ExistingDirectory);

    NotificationsOptions notifications;
    CLI::App* notificationsCmd = app.add_subcommand(
        "notifications", "List the pending reminders; --deliver shows the due ones on the desktop");
    AddNotificationsOptions(*notificationsCmd, notifications);

    ViewOptions view;
    CLI::App* viewCmd = app.add_subcommand("view", "Fly down the road in a window (--bench: frame times as JSON)");
    AddViewOptions(*viewCmd, view);
    ReplayOptions replay;
    CLI::App* replayCmd =
        app.add_subcommand("replay", "Play a recorded run back; --headless checks it frame by frame and prints its summary");
    AddReplayOptions(*replayCmd, replay);
    // Separate from `race`, which has the same type but its race flag set. These options go on the
    // app itself, so they work without a subcommand.
    PlayOptions play;
    AddPlayOptions(app, play);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion&) {
        std::printf("traffic-racer %s\n", TR_VERSION);
        return 0;
    } catch (const CLI::ParseError& e) {
        // CLI11 derives the help and version signals from ParseError too, so this handler has to
        // come last or it would report them as errors.
        std::fprintf(stderr, "traffic-racer: %s\nRun 'traffic-racer --help' for the options.\n", e.what());
        return 2;
    }

    if (runCmd->parsed()) return RunHeadless(run);
    if (validateCmd->parsed()) return RunValidate(validate);
    if (viewCmd->parsed()) return RunView(view);
    if (notificationsCmd->parsed()) return RunNotifications(notifications);
    if (replayCmd->parsed()) return RunReplay(replay);
    if (playCmd->parsed()) return PlayInWindow(race);
    // Without a command the game opens as a player knows it: the splash, then the landing menu.
    return PlayInWindow(play);
}
