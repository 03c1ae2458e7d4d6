#pragma once

#include <QWidget>

// The small pale yellow tip that shows the hour and value of the bar under
// the pointer. It never takes the focus or the mouse: the chart below keeps
// receiving the pointer's moves and decides when the tip goes.
class ZTitleTip : public QWidget {
    Q_OBJECT
public:
    explicit ZTitleTip(QWidget* owner);

    // Places the tip at the box's top-left, sized to the text with a space
    // before and after it; does nothing while the tip is already showing.
    void Show(const QRect& globalBox, const QString& text, const QFont& font);
    // Changes the text of a showing tip (the bar's value changed under it).
    void setTipText(const QString& text);
    void Hide();
    QString tipText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToText();

    QString m_text;
};
