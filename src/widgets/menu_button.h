#pragma once

class QMenu;
class QToolButton;
class QWidget;

// A small button with the usual three-bar picture that opens a window's menu,
// so that the items of the window menu can be found without a right click.
// The menu belongs to the button; the caller fills it.
QToolButton* makeMenuButton(QWidget* parent, QMenu*& menu);
