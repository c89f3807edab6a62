#!/bin/sh
# wine-up.sh PREFIX [--serve]
# Makes the build folder's Wine prefix once (about 700 MB). With --serve, the tests' fixture,
# it also keeps the prefix's wineserver and Wine's own services up for the test run, so that
# each test program starts in a tenth of a second rather than two. Their output goes
# nowhere: a process that outlives a test must not hold ctest's output pipe open.
set -eu
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 </dev/null
    # Windows on the X server when DISPLAY names one, else on the null driver, which runs
    # them without a screen: the window layer's tests need no X server.
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11,null /f >/dev/null 2>&1 </dev/null
    wineserver -w
fi
if [ "${2:-}" = "--serve" ]; then
    wineserver -p >/dev/null 2>&1 </dev/null || true # fails when one is running already
    wine cmd /c exit >/dev/null 2>&1 </dev/null
fi
