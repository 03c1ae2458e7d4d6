/*
 * Builds the Display Options dialog from a flag byte and turns its controls back into one. The
 * constructor places three check boxes and three digit radio buttons in dialog units, relabels or
 * hides them by logger kind and sets them from the flags. onRegisterClicked keeps the digit
 * buttons in step with the Register box, and flags() reads the final state once the dialog has
 * closed.
 */
#include "display_options_dialog.h"

#include "dialog_units.h"
#include "help_tip.h"
#include "string_ids.h"
#include "string_table.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {
QString text(int id) { return QString::fromStdString(strings::loadString(id)); }
}  // namespace

DisplayOptionsDialog::DisplayOptionsDialog(std::uint8_t flags, bool analogueLogger, int sensorKind, bool locked,
                                       QWidget* parent)
    : QDialog(parent), m_analogue(analogueLogger) {
    setObjectName(QStringLiteral("displayOptions"));
    setWindowTitle(text(strings::DisplayOptionsTitle));
    const DialogUnits u(font());
    auto check = [this, &u](int id, int y, const QString& name) {
        auto* box = new QCheckBox(this);
        box->setObjectName(name);
        helpTip::setControlId(box, id);
        box->setGeometry(u.rect(10, y, 70, 12));
        return box;
    };
    m_time = check(TimeId, 8, QStringLiteral("time"));
    m_time->setText(text(strings::DisplayTimeCheck));
    m_logValues = check(LogValuesId, 24, QStringLiteral("logValues"));
    m_registerOrMilliamp = check(RegisterOrMilliampId, 40, QStringLiteral("registerOrMilliamp"));
    auto radio = [this, &u](int id, int y, int textId, const QString& name) {
        auto* button = new QRadioButton(text(textId), this);
        button->setObjectName(name);
        // Exclusivity is kept by hand below, because an auto-exclusive button cannot be unticked
        // and onRegisterClicked must be able to clear all three.
        button->setAutoExclusive(false);
        helpTip::setControlId(button, id);
        button->setGeometry(u.rect(90, y, 60, 12));
        return button;
    };
    m_six = radio(SixDigitsId, 8, strings::SixDigitsRadio, QStringLiteral("sixDigits"));
    m_eight = radio(EightDigitsId, 24, strings::EightDigitsRadio, QStringLiteral("eightDigits"));
    m_twelve = radio(TwelveDigitsId, 40, strings::TwelveDigitsRadio, QStringLiteral("twelveDigits"));
    for (QRadioButton* button : {m_six, m_eight, m_twelve})
        connect(button, &QRadioButton::clicked, this, [this, button] {
            // Each click ticks the clicked button and unticks the other two.
            for (QRadioButton* other : {m_six, m_eight, m_twelve}) other->setChecked(other == button);
        });

    m_time->setChecked((flags & TimeFlag) != 0);
    m_logValues->setChecked((flags & LogValuesFlag) != 0);
    if (analogueLogger) {
        m_logValues->setText(text(strings::DisplayPressureCheck));
        m_registerOrMilliamp->setText(text(strings::DisplayMilliampCheck));
        // The mA box is shown only for sensor kind 0; hidden, it still carries the milliamp bit
        // into flags().
        m_registerOrMilliamp->setVisible(sensorKind == 0);
        m_registerOrMilliamp->setChecked((flags & MilliampFlag) != 0);
        for (QRadioButton* button : {m_six, m_eight, m_twelve}) button->hide();
    } else {
        m_logValues->setText(text(strings::DisplayFlowCheck));
        m_registerOrMilliamp->setText(text(strings::DisplayRegisterCheck));
        // The digit field is bits 1 to 3; for example flags 0x2D give 0x2D & 0x0E = 12, so
        // Register and the eight-digit button are ticked.
        const int digits = flags & DigitsField;
        m_registerOrMilliamp->setChecked(digits != 0);
        for (QRadioButton* button : {m_six, m_eight, m_twelve}) button->setEnabled(digits != 0);
        // Any other non-zero field value, such as 4 or 14, selects twelve digits.
        if (digits == SixDigits)
            m_six->setChecked(true);
        else if (digits == EightDigits)
            m_eight->setChecked(true);
        else if (digits != 0)
            m_twelve->setChecked(true);
        connect(m_registerOrMilliamp, &QCheckBox::clicked, this, &DisplayOptionsDialog::onRegisterClicked);
    }
    // Only the OK and Cancel buttons below stay usable when locked.
    if (locked)
        for (QWidget* w : {static_cast<QWidget*>(m_time), static_cast<QWidget*>(m_logValues),
                           static_cast<QWidget*>(m_registerOrMilliamp), static_cast<QWidget*>(m_six),
                           static_cast<QWidget*>(m_eight), static_cast<QWidget*>(m_twelve)})
            w->setEnabled(false);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setGeometry(u.rect(40, 60, 40, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setGeometry(u.rect(90, 60, 40, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(u.toPixelsX(160), u.toPixelsY(80));
    // Made after every control exists, because the filter watches only the children present when
    // it is constructed.
    new HelpKeyFilter(this);
}

// Unticking Register clears all three digit buttons; ticking it always starts from six digits, not
// from the earlier choice.
void DisplayOptionsDialog::onRegisterClicked(bool ticked) {
    for (QRadioButton* button : {m_six, m_eight, m_twelve}) {
        button->setEnabled(ticked);
        button->setChecked(false);
    }
    if (ticked) m_six->setChecked(true);
}

std::uint8_t DisplayOptionsDialog::flags() const {
    // Only the time, value, milliamp and digit bits are built; other bits of the byte passed to
    // the constructor are not carried over.
    int flags = (m_time->isChecked() ? TimeFlag : 0) | (m_logValues->isChecked() ? LogValuesFlag : 0);
    if (m_analogue) {
        if (m_registerOrMilliamp->isChecked()) flags |= MilliampFlag;
    } else if (m_registerOrMilliamp->isChecked()) {
        // With no button ticked this falls to twelve digits; for example Time, Flow, Register and
        // eight digits give 0x01 | 0x20 | 12 = 0x2D.
        flags |= m_six->isChecked() ? SixDigits : m_eight->isChecked() ? EightDigits : TwelveDigits;
    }
    return static_cast<std::uint8_t>(flags);
}
