#pragma once

#include "frame_title_look.h"
#include "read_only_look.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

// The look the screenshot programs render with: the program's own read-only
// look, and a dark palette when SCREENSHOT_PALETTE=dark (the scale comes from
// QT_SCALE_FACTOR, which Qt reads itself).
inline void applyScreenLook(QApplication& app) {
    if (qEnvironmentVariable("SCREENSHOT_PALETTE") == QLatin1String("dark")) {
        app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(45, 45, 48));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::AlternateBase, QColor(53, 53, 56));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::Button, QColor(60, 60, 64));
        dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        // Frames, bevels and sunken boxes are drawn with these; left unset
        // they stay those of a light desktop and frames show bright white.
        dark.setColor(QPalette::Light, QColor(90, 90, 96));
        dark.setColor(QPalette::Midlight, QColor(75, 75, 80));
        dark.setColor(QPalette::Mid, QColor(40, 40, 43));
        dark.setColor(QPalette::Dark, QColor(25, 25, 27));
        dark.setColor(QPalette::Shadow, QColor(10, 10, 10));
        dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        dark.setColor(QPalette::ToolTipBase, QColor(255, 255, 208));
        dark.setColor(QPalette::ToolTipText, Qt::black);
        dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
        dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 130));
        app.setPalette(dark);
    }
    installReadOnlyLook(app);
    installFrameTitleLook(app);
}
