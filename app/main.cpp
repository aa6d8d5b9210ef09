#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "app/DesktopMain.h"
#include "app/RunCommand.h"
#include "app/ValidateCommand.h"
#include "app/ViewCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"Traffic Racer: an endless traffic racing game", "traffic-racer"};
    app.set_version_flag("--version", std::string("traffic-racer ") + TR_VERSION);
    app.require_subcommand(0, 1);

    RunOptions run;
    CLI::App* runCmd = app.add_subcommand("run", "Run the game headless on the manual clock and print a JSON summary");
    runCmd->add_option("--frames", run.frames, "Frames to simulate")->check(CLI::Range(1, 100000000));
    runCmd->add_option("--frame-time", run.frameSeconds, "Seconds per frame of the manual clock")
        ->check(CLI::Range(0.001, 1.0));
    runCmd->add_option("--scene", run.scene, "Scene to load from the assets folder");
    runCmd->add_option("--assets", run.assets, "Assets folder")->check(CLI::ExistingDirectory);
    runCmd->add_option("--seed", run.seed, "Seed of the random source");
    runCmd->add_option("--profile", run.profile, "Profile database file (default: a throwaway in-memory profile)");

    ValidateOptions validate;
    CLI::App* validateCmd =
        app.add_subcommand("validate", "Check all content and the invariants the game relies on");
    validateCmd->add_option("--assets", validate.assets, "Assets folder")->check(CLI::ExistingDirectory);

    ViewOptions view;
    CLI::App* viewCmd = app.add_subcommand("view", "Fly down the road in a window (--bench: frame times as JSON)");
    AddViewOptions(*viewCmd, view);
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
        std::fprintf(stderr, "traffic-racer: %s\nRun 'traffic-racer --help' for the options.\n", e.what());
        return 2;
    }

    if (runCmd->parsed()) return RunHeadless(run);
    if (validateCmd->parsed()) return RunValidate(validate);
    if (viewCmd->parsed()) return RunView(view);
    // Until the menus exist, the game without a scene named is the road of the first world.
    if (play.scene.empty()) {
        view.window = play.window;
        if (!play.assets.empty()) view.assets = play.assets;
        return RunView(view);
    }
    return PlayInWindow(play);
}
