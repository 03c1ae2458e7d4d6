/*
 * Drives the main window's comms status from link events. show applies one table entry's status
 * text, animation kind and button state, and leaves each part alone when the entry marks it
 * unchanged. The owner starts and stops the animation timer. It ticks every AnimationMs, asks
 * StatusAnimation for the next picture, and changes the pixmap only when a picture id comes back.
 */
#include "status_view.h"

#include "app_flags.h"
#include "main_window_controls.h"
#include "status_panel.h"
#include "string_ids.h"
#include "ui_text.h"
#include "window_context.h"

#include <QLabel>
#include <QPushButton>

StatusView::StatusView(MainWindowControls& controls, const WindowContext& run, QObject* parent)
    : QObject(parent), controls_(controls), run_(run) {
    animationTimer_.setInterval(AnimationMs);
    connect(&animationTimer_, &QTimer::timeout, this, &StatusView::onAnimationTick);
}

void StatusView::show(const LinkEventInfo& info) {
    // A text id of 0 means the entry keeps the current status text.
    if (info.statusText != 0) setStatus(info.statusText);
    setAnimation(info.animation);
    if (info.buttons != LinkButtons::Unchanged) setButtonsEnabled(info.buttons == LinkButtons::Enabled);
}

void StatusView::setStatus(int textId) { controls_.status->setText(loadText(textId)); }

void StatusView::setStatusText(const QString& text) { controls_.status->setText(text); }

void StatusView::setAnimation(LinkAnimation animation) {
    // The LinkAnimation value is passed on as the StatusAnimation kind number.
    if (animation != LinkAnimation::Unchanged) animation_.setKind(int(animation));
}

void StatusView::setButtonsEnabled(bool enabled) {
    controls_.refresh->setEnabled(enabled);
    controls_.sendCommand->setEnabled(enabled);
    // A setup file needs a shown setup; the pending setup is only looked at.
    const bool shown = enabled && setupShown_;
    controls_.reviewChanges->setEnabled(shown);
    controls_.saveSetup->setEnabled(shown);
    controls_.history->setEnabled(shown);
    // Load Setup also stays off while the pending view is shown, even when the other setup buttons
    // are on.
    controls_.loadSetup->setEnabled(shown && !run_.flags.pendingView);
}

void StatusView::enterStandBy() {
    setStatus(strings::StatusStandBy);
    setAnimation(LinkAnimation::Still);
}

QString StatusView::text() const { return controls_.status->text(); }

void StatusView::onAnimationTick() {
    const int picture = animation_.tick();
    if (picture != 0) controls_.statusPicture->setPixmap(status_picture::pixmap(picture));
}
