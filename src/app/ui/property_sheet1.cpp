#include "property_sheet1.h"

namespace {
const char* const ControllerPageProperty = "controllerPage";
}

CPropertySheet1::CPropertySheet1(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("propertySheet"));
}

void CPropertySheet1::removeAllPages() {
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
