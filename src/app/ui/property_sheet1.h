#pragma once

#include <QTabWidget>

// The property sheet of the main window: one page per channel of the logger,
// then the controller page when the logger has a pressure controller.
class CPropertySheet1 : public QTabWidget {
    Q_OBJECT
public:
    explicit CPropertySheet1(QWidget* parent = nullptr);

    // Removes and deletes every page.
    void removeAllPages();
    void addPage(QWidget* page, const QString& title);
    bool isControllerPage(int index) const;
    void markControllerPage(QWidget* page);

protected:
    // While an identity or location entry is refused (the input-rejected flag)
    // the sheet keeps its page: clicks, keys and wheel on the tabs are dropped
    // and the help of the refused entry is shown again.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
