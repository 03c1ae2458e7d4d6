#pragma once

#include "profile_chart_model.h"

#include <QIcon>
#include <QPixmap>

// The pictures of the pages, drawn for this program: the alarm buttons'
// "AlarmOn" and "AlarmOff", the dial-back button's "CALLBACKON" and
// "CALLBACKOFF", and the alarm dialog's tool buttons.
namespace pagePictures {

QPixmap alarm(bool on, const QSize& size);
QPixmap callBack(bool on, const QSize& size);
// The tool's normal picture, and as disabled mode the chosen look (the chosen
// tool's button is the disabled one).
QIcon tool(ChartTool tool, const QSize& size);

}  // namespace pagePictures
