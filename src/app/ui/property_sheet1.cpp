/*
 * Keeps the main window's tab sheet on its page while the input-rejected flag is raised: a filter
 * on the tab bar and the sheet's own key handler both swallow the input and call remind instead.
 * The sheet owns its pages, and the controller page is recognised by a dynamic property that
 * markControllerPage sets.
 */
#include "property_sheet1.h"

#include "input_rejected.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTabBar>

namespace {
const char* const ControllerPageProperty = "controllerPage";
}

CPropertySheet1::CPropertySheet1(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("propertySheet"));
    // The filter sits on the tab bar because clicks and wheel turns on the tabs go to the bar, not
    // to the sheet.
    tabBar()->installEventFilter(this);
}

bool CPropertySheet1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabBar() && inputRejected::isRaised()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::Wheel:
                inputRejected::remind();
                return true;
            default:
                break;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

void CPropertySheet1::keyPressEvent(QKeyEvent* event) {
    if (inputRejected::isRaised()) {
        inputRejected::remind();
        return;
    }
    QTabWidget::keyPressEvent(event);
}

void CPropertySheet1::removeAllPages() {
    // Always takes index 0 until none are left; removeTab does not delete the widget, so it is
    // deleted here.
    while (count() > 0) {
        QWidget* page = widget(0);
        removeTab(0);
        delete page;
    }
}

void CPropertySheet1::addPage(QWidget* page, const QString& title) { addTab(page, title); }

bool CPropertySheet1::isControllerPage(int index) const {
    const QWidget* page = widget(index);
    return page && page->property(ControllerPageProperty).toBool();
}

void CPropertySheet1::markControllerPage(QWidget* page) { page->setProperty(ControllerPageProperty, true); }
