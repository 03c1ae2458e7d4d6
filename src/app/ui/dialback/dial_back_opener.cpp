/*
 * Copies the logger-wide settings, firmware number and capability flags out of a LinkBlock under
 * its data lock, then picks a dialog by firmware and runs it modally with the lock released. Only
 * after OK does it lock again and have the dialog write into the session's settings. The
 * AnswerGuard is built before anything is copied, so answerDropped can turn down a store whose
 * shown values no longer match the block.
 */
#include "dial_back_opener.h"

#include "answer_dropped.h"
#include "decoders.h"
#include "link_block.h"
#include "session_data.h"
#include "simple_dial_back_dialog.h"

#include <algorithm>

DialBackShown dialBackShown(LinkBlock& block, int recordIndex, bool readOnly) {
    auto lock = block.lockData();
    const LoggerSetup& record0 = block.records[0];
    // Capabilities always come from record 0; only the identity texts come from the chosen record.
    // An out-of-range index is clamped, so -1 reads record 0.
    const LoggerSetup& shownRecord = block.records[std::size_t(std::clamp(recordIndex, 0, LinkBlock::RecordCount - 1))];
    const LoggerWideSettings& wide = block.session.wide;
    DialBackShown shown;
    shown.values = wide;
    shown.firmware = record0.firmwareNumber(wide);
    shown.hasSignalBlock = needsSignalRecord(record0, wide);
    shown.hasNumbers = needsNumbers(record0, wide);
    shown.hasCounters = needsCounters(record0, wide);
    shown.readOnly = readOnly;
    shown.loggerId = shownRecord.loggerIdText();
    shown.location = shownRecord.locationText();
    return shown;
}

namespace {

template <typename Dialog>
bool runAndStore(Dialog& dialog, LinkBlock& block, const AnswerGuard& answer) {
    // The lock is taken only after exec returns, so the modal loop never holds it. answerDropped
    // is asked only on OK.
    if (dialog.exec() != QDialog::Accepted || answerDropped(answer, dialog.parentWidget())) return false;
    auto lock = block.lockData();
    dialog.storeInto(block.session.wide);
    return true;
}

}  // namespace

bool openDialBack(QWidget* parent, LinkBlock& block, int recordIndex, bool readOnly) {
    const AnswerGuard answer(&block.loggerGeneration, &block.dataMutex);
    const DialBackShown shown = dialBackShown(block, recordIndex, readOnly);
    // Firmware above LastSimpleDialBackFirmware gets the full dialog; anything at or below it gets
    // the simple one.
    if (shown.firmware > LastSimpleDialBackFirmware) {
        DialBackDialog dialog(shown, parent);
        return runAndStore(dialog, block, answer);
    }
    SimpleDialBackDialog dialog(shown.values, readOnly, parent);
    return runAndStore(dialog, block, answer);
}
