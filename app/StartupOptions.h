#pragma once

#include <span>
#include <string>

// What the command line asks of the program, decided before Qt starts, so that --help,
// --version and a bad argument need no display.
enum class EStartup { RunDialog, PrintHelp, PrintVersion, Refuse };

struct StartupRequest {
    EStartup eAction = EStartup::RunDialog;
    std::string strError; // for Refuse: what is wrong, in one line
};

// args are the arguments after the program name. The window system's own options (Qt's on
// Linux, none on Windows), with their values, are left for it to take.
StartupRequest ReadStartupOptions(std::span<const char* const> args);

// The About box's version text, from its template: what --version prints.
std::string AboutVersionText();

// Serves --help, --version and a bad argument: prints what they ask for and returns the
// exit status; returns -1 when the dialog is to run.
int ServeStartupOptions(int argc, char** argv);
