#pragma once

struct LoggerWideSettings;
class QWidget;

// Asks the call-in warnings the app core finds in the values a dial-back
// dialog would store, one Yes/No box each (No is the default). True when every
// one was answered Yes, so the dialog may close and keep its values.
bool confirmCallInWarnings(QWidget* dialog, const LoggerWideSettings& entered, int firmware);
