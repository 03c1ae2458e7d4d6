/*
 * Stores and edits where reads and sends are kept. Loading and saving go through an INI file under
 * the generic config location and pass the address through passwordRemoved both ways, so a stored
 * address never holds a password. The dialog validates on OK through chooseRegister and stays open
 * with the reason in the problem label while no usable address comes back. Unticking keep disables
 * the address and the password box and skips the check.
 */
#include "register_setting_dialog.h"

#include "register_address.h"
#include "string_ids.h"
#include "ui_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const QString KeepKey = QStringLiteral("register/keep");
const QString AddressKey = QStringLiteral("register/address");

}  // namespace

QString registerSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/loggerconfig/loggerconfig.ini");
}

RegisterSetting loadRegisterSetting() {
    const QSettings settings(registerSettingsPath(), QSettings::IniFormat);
    RegisterSetting setting;
    // A missing key reads as keep on, as the struct's default has it.
    setting.keep = settings.value(KeepKey, true).toBool();
    // A file edited by hand may hold a password: it is not used from there either.
    setting.address = QString::fromStdString(passwordRemoved(settings.value(AddressKey).toString().toStdString()));
    return setting;
}

void saveRegisterSetting(const RegisterSetting& setting) {
    QSettings settings(registerSettingsPath(), QSettings::IniFormat);
    settings.setValue(KeepKey, setting.keep);
    // Trimmed before the password is removed, as setting() trims what the dialog returns.
    settings.setValue(AddressKey, QString::fromStdString(passwordRemoved(setting.address.trimmed().toStdString())));
    settings.sync();
}

RegisterSettingDialog::RegisterSettingDialog(const RegisterSetting& setting, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("registerSetting"));
    setWindowTitle(loadText(strings::RegisterSettingTitle));
    auto* layout = new QVBoxLayout(this);
    // The reason under the address takes the room it needs.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    keep_ = new QCheckBox(loadText(strings::KeepVersionsCheck), this);
    keep_->setObjectName(QStringLiteral("keepVersions"));
    keep_->setChecked(setting.keep);
    layout->addWidget(keep_);

    auto* label = new QLabel(loadText(strings::RegisterAddressLabel), this);
    address_ = new QLineEdit(setting.address, this);
    address_->setObjectName(QStringLiteral("registerAddress"));
    address_->setPlaceholderText(QString::fromStdString(defaultRegisterPath()));
    label->setBuddy(address_);
    // An address with a password shows only while it is edited.
    const auto mask = [this](const QString& text) {
        // Recomputed on every edit, so typing a password into a plain address switches the field
        // to PasswordEchoOnEdit, and removing it switches it back.
        address_->setEchoMode(hasInlinePassword(text.toStdString()) ? QLineEdit::PasswordEchoOnEdit : QLineEdit::Normal);
    };
    connect(address_, &QLineEdit::textChanged, this, mask);
    // Run once for the text the dialog opens with, which was set before the connection existed.
    mask(address_->text());
    layout->addWidget(label);
    layout->addWidget(address_);
    auto* hint = new QLabel(loadText(strings::RegisterAddressHint), this);
    hint->setEnabled(false);
    layout->addWidget(hint);
    acceptPassword_ = new QCheckBox(loadText(strings::AcceptPasswordCheck), this);
    acceptPassword_->setObjectName(QStringLiteral("acceptInlinePassword"));
    acceptPassword_->setChecked(setting.acceptInlinePassword);
    layout->addWidget(acceptPassword_);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("registerProblem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(problem_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &RegisterSettingDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    const auto follow = [this] {
        address_->setEnabled(keep_->isChecked());
        acceptPassword_->setEnabled(keep_->isChecked());
    };
    connect(keep_, &QCheckBox::toggled, this, follow);
    // Applied once so the enabled state at the start matches setting.keep.
    follow();
    setMinimumWidth(560);
}

RegisterSetting RegisterSettingDialog::setting() const {
    // The order follows RegisterSetting's fields: keep, address, acceptInlinePassword.
    return {keep_->isChecked(), address_->text().trimmed(), acceptPassword_->isChecked()};
}

QString RegisterSettingDialog::problem() const { return problem_->text(); }

void RegisterSettingDialog::accept() {
    const RegisterSetting chosen = setting();
    if (chosen.keep) {
        const std::string address = chosen.address.toStdString();
        // The address is checked only when reads and sends are kept; with keep off, any text
        // passes.
        const RegisterChoice choice = chooseRegister(address, chosen.acceptInlinePassword);
        if (!choice.address) {
            // The front end's words name its option; here the box to tick.
            problem_->setText(hasInlinePassword(address) && !chosen.acceptInlinePassword
                                  ? loadText(strings::AddressCarriesPassword)
                                  : QString::fromStdString(choice.error));
            // Grows the dialog so the wrapped reason fits; returning without QDialog::accept keeps
            // the dialog open.
            adjustSize();
            return;
        }
    }
    QDialog::accept();
}
