#pragma once

// Named ids of the string table, grouped by where they are used. Tables indexed by
// a code (type names, units, list entries) give the id of code 0 as `...First`; the
// text of code c is loadString(First + c).
namespace strings {

enum StringId : int {
    // System menus.
    AboutMenuItem = 101,
    DebugSaveMenuItem = 109,
    DebugSaveAsMenuItem = 110,
    DebugWindowMenuItem = 111,

    // Type names and units.
    AnalogueTypeNameFirst = 113,   // codes 0..10
    AnalogueTypeNameLast = 123,
    AnalogueUnitFirst = 213,       // codes 0..11 (11: no unit)
    AnalogueUnitLast = 224,
    PulseTypeNameFirst = 1019,     // codes 0..5
    PulseTypeNameLast = 1024,
    PulseRateUnitFirst = 1025,     // codes 0..5, per second
    PulseCountUnitFirst = 1031,    // codes 0..5, per pulse
    LastErrorNone = 1040,          // any code outside 1..7
    LastErrorFirst = 1040,         // codes 1..7 at LastErrorFirst + code
    IntervalTextFirst = 1050,      // list indexes 0..23
    IntervalTextLast = 1073,
    IntervalTextNone = 1074,       // an index outside the list

    // Errors: the program ends after them.
    InvalidSetupError = 2001,
    UnknownArgumentError = 2002,
    PortNotAvailableError = 2003,
    UnknownArgumentLetter = 2010,  // follows UnknownArgumentError

    // Warnings (Yes/No).
    ChannelIdsNotUniqueWarning = 2101,       // 101
    CommandsNotSentWarning = 2201,           // 201, "%d out of %d"
    CantReadLoggerDataWarning = 2301,        // 301
    ModemNoResponseWarning = 2302,           // 302
    ModemInitFailedWarning = 2303,           // 303
    DialFailedWarning = 2304,                // 304
    LoggerNoResponseWarning = 2305,          // 305
    ChannelInternalsWarning = 2306,          // 306
    ChannelFrameWarning = 2307,              // 307
    ChannelChangeWarning = 2308,             // 308
    ControllerInternalsWarning = 2309,       // 309
    ControllerFrameWarning = 2310,           // 310
    ChannelIndexWarning = 2311,              // 311
    ReturnFrameWarning = 2312,               // 312
    PollInternalsWarning = 2314,             // 314
    CommandFrameWarning = 2315,              // 315
    SendChannelChangeWarning = 2316,         // 316
    NoAlarmNumberWarning = 2401,             // 401
    NoCallInDaysWarning = 2501,              // 501
    NoCallInNumberWarning = 2502,            // 502
    NoMessagesWarning = 2503,                // 503
    AnalogueTypeChangedWarning = 2901,       // 901

    // Other questions and messages.
    DefaultsMultiChannelQuestion = 2701,
    DefaultsQuestion = 2702,
    OverwritePendingQuestion = 2703,
    TooManyCommandsMessage = 2704,
    DeletePendingMessage = 2705,
    ValueNotReadMessage = 2706,  // this program's own: a value to enter before sending
    CloseWithUnsentChangesQuestion = 2710,

    // Dial-back dialog.
    DialBackTelLabel = 3102,
    DialBackCallTypeLabel = 3103,
    DialBackFullLabel = 3104,
    DialBackCallInLabel = 3105,
    DialBackRoutingLabel = 3106,
    DialBackCallInTimeLabel = 3107,
    DialBackSendEveryLabel = 3108,
    DialBackRandomLabel = 3109,
    DialBackAllButton = 3110,
    DialBackDayFirst = 3111,             // Sunday..Saturday
    DialBackCounterLabelFirst = 3118,    // TX-OK .. Last error, 7 labels
    SaveShortSignalLogButton = 3125,
    SaveDailySignalLogButton = 3126,
    DialBackTimeMaskLabel = 3127,
    DialBackTriggerLabel = 3128,
    DialBackTitle = 3129,
    HubGroup = 3130,
    HubListenLabel = 3131,
    HubRecordsButton = 3132,
    SignalLogSavedMessage = 3133,        // "%s" the path
    TotalMessagesLabel = 3134,
    RandomHoursLabel = 3135,
    FullSmsCheck = 3136,
    CallInCheck = 3137,
    CallInIntervalFirst = 3140,          // positions 0..10
    TriggerFirst = 3151,                 // trigger 0..2
    CallTypeFirst = 3154,                // call type 0..1
    RandomHoursFirst = 3156,             // hours 0..3
    HubListenFirst = 3160,               // listen 0..3
    HubRecordsTitle = 3190,
    HubRecordsHeading = 3191,

    // Simple dial-back dialog.
    SimpleDialBackAllButton = 3201,
    SimpleDialBackDayFirst = 3202,       // Sunday..Saturday
    SimpleDialBackTelLabel = 3209,
    SimpleDialBackTimeLabel = 3210,
    SimpleDialBackCallTypeLabel = 3211,
    SimpleDialBackTimeGroup = 3212,
    SimpleDialBackTitle = 3213,
    SimpleDialBackCallTypeData = 3214,

    // Alarm dialog and its charts.
    AlarmNumberLabel = 3301,
    AlarmHighLabel = 3302,
    AlarmLowLabel = 3303,
    AlarmOnCheck = 3306,
    ProfilingCheck = 3307,
    ScaleDownButton = 3315,
    ScaleUpButton = 3316,
    ScaleLabel = 3319,
    DurationLabel = 3320,
    AlarmCaption = 3321,                 // "%s ... %d"
    ChartAxisTitle = 3330,
    ChartAm = 3331,
    ChartPm = 3332,
    ChartTip = 3333,                     // hour, am/pm, value
    ChartTipOff = 3334,                  // hour, am/pm

    // Display options dialog.
    DisplayOptionsTitle = 3349,
    TwelveDigitsRadio = 3350,
    EightDigitsRadio = 3351,
    SixDigitsRadio = 3352,
    DisplayTimeCheck = 3353,
    DisplayFlowCheck = 3354,
    DisplayRegisterCheck = 3355,
    DisplayPressureCheck = 3356,
    DisplayMilliampCheck = 3357,

    // Channel page.
    ChannelPageTitle = 3400,
    ChannelIdLabel = 3401,
    ChannelRegisterLabel = 3403,
    ChannelLocationLabel = 3405,
    ChannelDisplayButton = 3407,
    ChannelPulseLabel = 3408,
    ChannelAnalogueLabel = 3413,
    ChannelFlowConvLabel = 3424,
    FlowConvDepthLabel = 3426,
    FlowConvPitotLabel = 3427,
    MilliBarUnit = 3428,
    MilliVoltUnit = 3429,
    MilliAmpUnit = 3430,
    VoltUnit = 3431,

    // Logging page.
    StartNowButton = 3501,
    StartTimeLabel = 3502,
    StartDateLabel = 3504,
    LoggingIntervalLabel = 3506,
    MemActionLabel = 3508,
    SamplingIntervalLabel = 3510,
    PrePowerLabel = 3512,
    SecondsLabel = 3518,
    CallBackButton = 3519,
    LoggingStartGroup = 3520,
    MemActionFirst = 3521,               // 0 barrel roll, 1 start stop
    CallInEveryText = 3515,              // also the SMS report
    CallInTimeText = 3516,
    CallInTwoTimesText = 3517,
    SummaryDayFirst = 3523,              // Sunday..Saturday
    SummaryHostText = 3530,
    SummaryCallTypeData = 3531,
    SummaryCallInTime = 3532,
    SummaryCallType = 3533,
    SummarySms = 3534,
    SummaryData = 3535,
    SummaryOn = 3536,
    SummaryOff = 3537,

    // Controller page and profile panel.
    ControlOnCheck = 3601,
    ManualRadio = 3602,
    AutoRadio = 3603,
    TargetLabel = 3610,
    MinPresLabel = 3611,
    FlowAvLabel = 3612,
    ControlIntervalLabel = 3613,
    ControllerPageTitle = 3620,
    ControllerIdLabel = 3621,
    ControllerLocationLabel = 3622,
    ControlIntervalEntry = 3623,         // "%d0 secs"
    ValveSettingFirst = 3624,            // settings 0..3
    NotReadHint = 3628,                  // our own: the hint of an unknown value
    ProfileTimeRadio = 3703,
    ProfileFlowRadio = 3704,
    SummerTimeLabel = 3708,
    SummerFromColumn = 3710,
    SummerToColumn = 3711,
    FlowColumn = 3712,
    PressureColumn = 3713,
    TimeColumn = 3714,

    // Debug window.
    DebugClearButton = 3801,
    DebugPauseButton = 3802,
    DebugWindowTitle = 3803,
    DebugSaveFilter = 3804,

    // Progress window.
    ProgressSending = 3850,              // "%d"
    ProgressReading = 3851,
    ProgressDefault = 3852,

    // Main window: status texts and captions.
    StatusSearching = 3901,
    StatusLoadInternal = 3902,
    StatusCommsEstablishedIr = 3903,
    FirmwareLabel = 3904,
    RefreshButton = 3905,
    SendCommandButton = 3906,
    FirmwareText = 3907,                 // "%X.%02X"
    SyncClockButton = 3908,
    CommsGroup = 3909,
    MainCaption = 3910,
    SaveSettingsButton = 3911,
    DeletePendingButton = 3912,
    CreatePendingButton = 3913,
    ViewPendingButton = 3914,
    ViewCurrentButton = 3915,
    LoggerTimeGroup = 3916,
    StatusSending = 3920,
    StatusStandBy = 3921,
    StatusInitialisingModem = 3922,
    StatusDialing = 3923,
    StatusWaitingForResponse = 3924,
    StatusCommsEstablished = 3925,
    StatusModemWaitDot = 3926,
    StatusModemWaitConn = 3927,
    StatusModemNoConnection = 3928,
    StatusTimeOut = 3929,
    StatusViewingPending = 3930,
    StatusCurrentSetup = 3931,
    StatusReadOnlySetup = 3932,
    StatusLoggerSetup = 3933,
    ClosingTerminating = 3935,
    ClosingCommunications = 3936,
    ClosingPleaseWait = 3937,
    SuffixIrOnline = 3940,
    SuffixModemOnline = 3941,
    SuffixSms = 3942,
    SuffixArchive = 3943,
    SuffixSmsPending = 3944,
    SuffixSmsCurrent = 3945,
    SuffixReadOnlyArchive = 3946,
    SaveSetupHelp = 1911,
    LoadSetupHelp = 1912,
    ReviewChangesHelp = 1913,
    SaveSetupButton = 3960,
    LoadSetupButton = 3961,
    ReviewChangesButton = 3962,
    ReviewChangesTitle = 3963,
    SetupFileFilter = 3964,
    SetupFileDoesNotFit = 3965,
    NothingToSend = 3966,
    AnswerDroppedMessage = 3967,
    UnsentEditsQuestion = 3968,
    UnsentEditsDropText = 3969,          // "%s": what the action does
    RefreshAction = 3970,
    DeletePendingQuestion = 3971,
    DeletePendingText = 3972,
    LoadedNothingChanged = 3973,
    LoadedOneValueChanged = 3974,
    LoadedValuesChanged = 3975,          // "%d"
    LoadedNothingSentText = 3976,
    HistoryHelp = 1914,
    HistoryButton = 3980,
    RegisterMenuItem = 3981,
    NoRegisterInUse = 3982,
    ReadOverEditsQuestion = 3990,        // "%s": the logger just read
    ReadOverEditsText = 3991,            // "%s": the logger the edits were made for
    KeepMyChangesButton = 3992,
    ShowLoggerReadButton = 3993,
    EditsForAnotherLogger = 3994,        // "%s" x4: edited logger, logger at the head, again both
    PendingNotOverwritten = 3995,
    HistoryTitle = 4000,                // "%s": the logger
    HistoryVersionColumn = 4001,
    HistoryWhenColumn = 4002,
    HistoryKindColumn = 4003,
    HistoryLinkColumn = 4004,
    HistoryWhoColumn = 4005,
    HistoryChangesColumn = 4006,
    HistoryCompareLabel = 4007,
    CompareVersionBefore = 4008,
    CompareShownSetup = 4009,
    CompareIntendedSetup = 4010,
    LoadThisVersionButton = 4011,
    LoadIntendedSetupButton = 4012,
    HistoryEmpty = 4013,
    HistoryFirstVersion = 4014,
    SameAsVersionBefore = 4015,
    LoadingChangesNothing = 4016,
    VersionIsIntended = 4017,
    RegisterSettingTitle = 4020,
    KeepVersionsCheck = 4021,
    RegisterAddressLabel = 4022,
    RegisterAddressHint = 4023,
    AcceptPasswordCheck = 4024,
    AddressCarriesPassword = 4025,
};

}  // namespace strings
