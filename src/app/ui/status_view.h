#pragma once

#include "link_events.h"
#include "status_animation.h"

#include <QObject>
#include <QTimer>

struct MainWindowControls;
struct WindowContext;

// The comms status of the main window: the status text, the animated status
// picture and the buttons that need a shown setup (Refresh, Send Command and
// the setup-file buttons), set as the link events table says for each state.
class StatusView : public QObject {
    Q_OBJECT
public:
    static constexpr int AnimationMs = 300;

    StatusView(MainWindowControls& controls, const WindowContext& run, QObject* parent);

    // Status text, animation and buttons of a state code as the table gives them.
    void show(const LinkEventInfo& info);
    void setStatus(int textId);
    void setAnimation(LinkAnimation animation);
    void setButtonsEnabled(bool enabled);
    // "6. Stand By" with the still picture.
    void enterStandBy();
    // From now on the setup-file buttons follow Refresh and Send Command.
    void markSetupShown() { setupShown_ = true; }

    void startAnimation() { animationTimer_.start(); }
    void stopAnimation() { animationTimer_.stop(); }

    QString text() const;
    int animationKind() const { return animation_.kind(); }

private:
    void onAnimationTick();

    MainWindowControls& controls_;
    const WindowContext& run_;
    QTimer animationTimer_;
    StatusAnimation animation_;
    bool setupShown_ = false;
};
