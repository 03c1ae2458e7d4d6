#pragma once

#include "dial_back_dialog.h"
#include "edit_questions.h"

struct LinkBlock;
class QWidget;

// What the dial-back dialog shows, copied from the block under its data lock;
// `recordIndex` is the record whose identity and location the signal log names.
DialBackShown dialBackShown(LinkBlock& block, int recordIndex, bool readOnly);

// The logging page's "Edit Dial Back Facilities": opens the dialog the logger's
// firmware calls for, modally, without holding the data lock, and on OK stores
// its values into the session's logger-wide settings under the lock. True when
// values were stored.
bool openDialBack(QWidget* parent, LinkBlock& block, int recordIndex, bool readOnly);
