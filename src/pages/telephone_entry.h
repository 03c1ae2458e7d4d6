#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// A telephone number typed or pasted into a dialog (the alarm number, the
// dial-back host number) is checked when the dialog is closed with OK: a text
// the logger cannot dial is refused in a message box naming the value, the
// text and the rule, and the dialog stays open. A number shown as read and not
// edited is kept as it is. True when the text may be kept.
bool telephoneNumberAccepted(QWidget* dialog, const QString& valueName, const QLineEdit& edit);
