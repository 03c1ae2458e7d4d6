#pragma once

#include <QDialog>

#include <vector>

#include "setup_review.h"

class QTreeWidget;

// "Review Changes": the values Send Command will send, grouped by page, each
// "old -> new". Shows only; it changes nothing and asks nothing.
class ReviewDialog : public QDialog {
    Q_OBJECT
public:
    ReviewDialog(const std::vector<ReviewGroup>& groups, QWidget* parent = nullptr);

    // The lines as shown: each group title followed by its lines (tests).
    QStringList shownLines() const;

private:
    QTreeWidget* list_ = nullptr;
};
