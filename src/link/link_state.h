#pragma once

// The state codes a link thread posts to the main window after every step
// (the WM_LINKSTATE message: WM_USER + 1, wParam = code). The names carry
// their mode so that the codes of all modes can share one scope.
constexpr int WM_LINKSTATE = 0x400 + 1;

enum LinkState : int {
    // infra-red
    IrFullReadDone = 1,
    IrIdle = 2,
    IrReadyToPoll = 3,
    IrSending = 4,
    IrNoLogger = 5,
    IrLoggerUnchanged = 6,
    // modem
    ModemDialogueStart = 14,
    ModemResetSent = 15,
    ModemInitialising = 16,
    ModemInitSent = 17,
    ModemDialChoice = 18,
    ModemPreCall = 19,
    ModemDialling = 20,
    ModemWaitingCarrier = 21,
    ModemConnectedReading = 22,
    ModemFullReadDone = 23,
    ModemConnectedIdle = 24,
    ModemSending = 25,
    ModemWaitingLogger = 26,
    ModemWaitingConnection = 27,
    ModemGaveUp = 28,
    ModemTimeOut = 29,
    // SMS
    SmsLoad = 31,
    SmsDecode = 32,
    SmsReady = 33,
    SmsWait = 34,
    SmsCreate = 35,
    SmsDelete = 36,
    // A create that wrote nothing (declined, too many commands, a file that
    // could not be written): the shown setup and its edits stay, and the
    // thread waits again.
    SmsNotWritten = 43,
    // archive
    ArchiveLoading = 37,
    ArchiveIdle = 38,
    ArchiveLoaded = 39,
    ArchiveLaunching = 40,
    ArchiveLaunched = 41,
    // A save that could not start the viewer: nothing was saved, the shown
    // setup and its edits stay, and the thread waits again.
    ArchiveNotLaunched = 44,
};
