#pragma once

#include "res/Resource.h"
#include "res/ResourceTypes.h"

#include <array>

// Every text the program shows, once.
inline constexpr std::array kStringTable{
    StringResource{IDS_ABOUTBOX, u"&About Tavrin..."},
    StringResource{IDS_LOAD_DLL_FAILED, u"Failed to load dll!"},
    StringResource{IDS_GET_FUNCTION_FAILED, u"Failed to get DLL function!"},
    StringResource{IDS_OPEN_BRIDGE_FAILED, u"Failed to open Marovia HID_USB Bridge"},
    StringResource{IDS_BRIDGE_DISCONNECTED, u"The Marovia HID_USB Bridge was disconnected"},
    StringResource{IDS_OPEN_FILE_FAILED, u"Failed to open file!"},
    StringResource{
        IDS_WRITE_FAILED,
        u"Failed to write to Marovia HID_USB Bridge: the rest of the text was not sent."},
    StringResource{IDS_NO_MEMORY_FOR_TX,
                   u"Not enough memory to convert the TX text: nothing was sent."},
    StringResource{IDS_INVALID_TOKEN, u"Invalid hex token \"%1\" (token %2): nothing was sent."},
    StringResource{IDS_START, u"Start"},
    StringResource{IDS_STOP, u"Stop"},
    StringResource{IDS_WRITE_TX, u"Write TX"},
    StringResource{IDS_WRITE_TX_PROGRESS, u"%1%"},
    StringResource{IDS_TX_FILE_FILTER, u"Text File(*.txt)|*.txt||"},
    StringResource{IDS_TX_FILE_EXTENSION, u"txt"},
    StringResource{IDS_TX_FILE_NAME, u"*.txt"},
    StringResource{IDS_RX_COPY, u"&Copy\tCtrl+C"},
    StringResource{IDS_RX_COPY_ALL, u"Copy &All"},
    StringResource{IDS_RX_SAVE_AS, u"&Save RX As...\tCtrl+S"},
    StringResource{IDS_RX_FILE_FILTER, u"Hex text|*.txt|Binary|*.bin||"},
    StringResource{IDS_RX_FILE_EXTENSION, u"txt"},
    StringResource{IDS_RX_SAVING, u"Saving the RX list..."},
    StringResource{IDS_RX_COPYING, u"Copying the RX list..."},
    StringResource{IDS_RX_SAVE_CREATE_FAILED,
                   u"Failed to save RX to \"%1\": the file cannot be created in its folder "
                   u"(%2). Nothing was saved."},
    StringResource{IDS_RX_SAVE_WRITE_FAILED,
                   u"Failed to save RX to \"%1\": writing failed (%2). Nothing was saved."},
    StringResource{IDS_RX_SAVE_RENAME_FAILED,
                   u"Failed to save RX to \"%1\": the file cannot be put in place (%2). "
                   u"Nothing was saved."},
    StringResource{IDS_RX_NO_MEMORY_TO_COPY,
                   u"Not enough memory to copy the RX list: nothing was copied. Save RX As "
                   u"writes it to a file instead."},
    // The window's title once a read found the bridge's buffer full: %1 is the title.
    StringResource{IDS_RX_LOST_TITLE, u"%1 - reports may have been lost"},
    // The debug trace of each time: %1 counts them since Start.
    StringResource{IDS_RX_OVERRUN_TRACE,
                   u"RX overrun %1: the bridge's input buffer was found full, so input reports "
                   u"may have been lost\r\n"},
    StringResource{IDS_LOAD_DLL_REASON, u"%1 cannot be loaded: %2"},
    StringResource{IDS_LOAD_ERROR_CODE, u"error %1, %2"},
    StringResource{IDS_LOAD_ERROR_MACHINES, u"The library is built for %1, the program for %2."},
    StringResource{IDS_RECONNECT, u"Reconnect When the Bridge Returns"},
    // The window's title while the connection waits for its bridge: %1 is the title.
    StringResource{IDS_WAITING_TITLE, u"%1 - waiting for the bridge to return"},
    // The first line of the RX list's menu, and the debug trace when a connection ends:
    // the bytes received and sent since Start, and the times the bridge's input buffer was
    // found full, each of which may have lost input reports.
    StringResource{IDS_COUNTERS, u"Since Start: %1 bytes received, %2 sent, %3 overruns"},
    StringResource{IDS_COUNTERS_TRACE,
                   u"Connection ended: %1 bytes received, %2 sent, %3 overruns since Start\r\n"},
    StringResource{IDS_RX_RECORD, u"&Record to File..."},
    StringResource{IDS_RX_STOP_RECORDING, u"Stop &Recording"},
    StringResource{IDS_RECORD_FILE_FILTER, u"Hex text with times|*.txt|Raw bytes|*.bin||"},
    // %1 is the file, %2 the system's reason.
    StringResource{IDS_RECORD_CREATE_FAILED,
                   u"Failed to record RX to \"%1\": the file cannot be created (%2). Nothing "
                   u"is recorded."},
    StringResource{IDS_RECORD_WRITE_FAILED,
                   u"Recording RX to \"%1\" stopped: writing failed (%2). The file holds what "
                   u"was received before; the connection goes on."},
    StringResource{IDS_RECORD_NO_THREAD,
                   u"Failed to record RX to \"%1\": the program cannot start the recording's "
                   u"thread. Nothing is recorded."},
};
