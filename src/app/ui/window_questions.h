#pragma once

#include <QString>
#include <string>

class QWidget;

// The window's own questions and confirmations, each with its words and a
// safe default (No, or Close).
namespace windowQuestions {

// Before an action that would replace edits not yet sent; `actionId` is the
// string that says what it does ("Refresh reads the logger again"): true to go
// on and drop them.
bool dropUnsentEdits(QWidget* parent, int actionId);

// A full read of logger `read` came while the pages hold edits not yet sent,
// made for logger `edited`: true to keep the edits, false to show the read.
bool keepEditsOverRead(QWidget* parent, const std::string& read, const std::string& edited);

// Before the pending setup is deleted: true to delete it.
bool deletePending(QWidget* parent);

// After Load Setup...: how many values the file changed, with the offer to
// review them. True when the user asks for the review.
bool reviewLoadedValues(QWidget* parent, int changedValues);

}  // namespace windowQuestions
