#pragma once

#include <QDialog>

#include <vector>

#include "setup_review.h"

class QCheckBox;
class QTreeWidget;

// "Review Changes": the values Send Command will send, grouped by page, each
// "old -> new" in the page's words. Given the same review with the raw counts
// as well, a check box switches to it. Shows only; it changes nothing and
// asks nothing.
class ReviewDialog : public QDialog {
    Q_OBJECT
public:
    ReviewDialog(const std::vector<ReviewGroup>& groups, QWidget* parent = nullptr,
                 const std::vector<ReviewGroup>& withCounts = {});

    // The lines as shown: each group title followed by its lines (tests).
    QStringList shownLines() const;

private:
    void fill(const std::vector<ReviewGroup>& groups);

    QTreeWidget* list_ = nullptr;
    QCheckBox* counts_ = nullptr;
};
