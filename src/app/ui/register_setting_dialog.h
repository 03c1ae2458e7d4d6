#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;

// The window's register setting: whether reads and sends are kept, and where
// (an SQLite file or a PostgreSQL URI; empty for LOGGERCONFIG_REGISTER, else
// the user's own file).
struct RegisterSetting {
    bool keep = true;
    QString address;
    // A password in the address is used for this run only, and only when the
    // user accepted it; it is never stored.
    bool acceptInlinePassword = false;
};

// The setting as stored with the program's settings
// ($XDG_CONFIG_HOME/loggerconfig/loggerconfig.ini): never a password.
RegisterSetting loadRegisterSetting();
void saveRegisterSetting(const RegisterSetting& setting);
QString registerSettingsPath();

// "Register...": edits the setting. OK is refused, with the reason under
// the address, while the address cannot be used (an inline password not
// accepted, a password file others may read, not a file or a postgresql://
// address).
class RegisterSettingDialog : public QDialog {
    Q_OBJECT
public:
    explicit RegisterSettingDialog(const RegisterSetting& setting, QWidget* parent = nullptr);

    RegisterSetting setting() const;
    void accept() override;
    QString problem() const;

private:
    QCheckBox* keep_ = nullptr;
    QLineEdit* address_ = nullptr;
    QCheckBox* acceptPassword_ = nullptr;
    QLabel* problem_ = nullptr;
};
