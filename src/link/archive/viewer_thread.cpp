#include "viewer_thread.h"

#include "archive_reader.h"
#include "decoders.h"
#include "encodings.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"
#include "program_launcher.h"
#include "session_data.h"

namespace {

constexpr int NormalIntervalCount = 8;
constexpr int StartStopListStart = 8;
constexpr int FastestListStart = 16;
constexpr int FastestStartStopTableMs = 10;

}  // namespace

int loggingIntervalListEntry(const LoggerWideSettings& wide) {
    const int code = wide.loggingIntervalCode;
    if (wide.startStopMode != 0)
        return (wide.fastestStartStopMs == FastestStartStopTableMs ? FastestListStart
                                                                   : StartStopListStart) +
               code;
    // The normal intervals stand in the list in ascending order.
    const int ms = encodings::intervalMs(code, 0, wide.fastestStartStopMs);
    for (int entry = 0; entry < NormalIntervalCount; ++entry)
        if (encodings::intervalListMs(entry) == ms) return entry;
    return 0;
}

ViewerSettings viewerSettingsOf(const LoggerSetup& record, const LoggerWideSettings& wide) {
    const LoggerSetup::ChangeFlags& changed = record.flags();
    ViewerSettings settings;
    if (changed.locationChanged) settings.location = record.locationText();
    if (changed.idChanged) settings.identity = record.loggerIdText();
    if (changed.pulseScaleChanged) settings.pulseDivisor = encodings::pulseDivisor(record);
    if (wide.loggingIntervalChanged) settings.loggingIntervalEntry = loggingIntervalListEntry(wide);
    return settings;
}

ViewerThread::ViewerThread(LinkBlock& block, ArchiveReader& reader, ProgramLauncher& launcher,
                           Clock& clock)
    : block_(block), reader_(reader), launcher_(launcher), clock_(clock), thread_(block.requests) {}

ViewerThread::~ViewerThread() { stop(); }

void ViewerThread::start() {
    thread_.start([this] { run(); });
}

void ViewerThread::stop() { thread_.stop(); }

int ViewerThread::run() {
    state_ = ArchiveLoading;
    runSteps(block_, clock_, std::chrono::milliseconds(StepPauseMs), state_, [this] { return act(); });
    return 0;
}

bool ViewerThread::act() {
    switch (state_) {
        case ArchiveLoading:
            load();
            return true;
        case ArchiveIdle:
            return fill();
        case ArchiveLoaded:
            block_.requests.reset(Request::Refresh);
            state_ = ArchiveLaunching;
            return true;
        case ArchiveLaunching:
            return wait();
        case ArchiveLaunched:
            launch();
            return true;
        case ArchiveNotLaunched:
            state_ = ArchiveLaunching;
            return true;
        default:
            state_ = ArchiveLoading;
            return true;
    }
}

void ViewerThread::load() {
    // An archive that cannot be read leaves the record as it was (all zero
    // before the first read); the window shows what the record holds.
    reader_.ReadArchive(reader_.archivePath());
    const FileStatus& read = reader_.lastRead();
    {
        std::lock_guard<std::mutex> lock(loadFailureMutex_);
        loadFailure_ = read ? std::string() : failureMessage(read);
    }
    state_ = ArchiveIdle;
}

std::string ViewerThread::loadFailure() const {
    std::lock_guard<std::mutex> lock(loadFailureMutex_);
    return loadFailure_;
}

// The logger-wide values (firmware, intervals, start, call-in settings) come
// from the archived image as from a read, which also clears their change flags
// after a save; the channel is decoded by the app-core load that shows it.
bool ViewerThread::fill() {
    SetupCheck check = SetupCheck::Valid;
    {
        auto lock = block_.lockData();
        LoggerSetup& shown = block_.records[0];
        reader_.record().loadSetupInto(shown);
        // A load is a setup of its own: nothing of one shown before stays.
        LoggerWideSettings wide;
        takeCurrentChannel(shown, wide);
        check = decodeLogger(shown, wide);
        block_.showLoggerWide(wide);
    }
    if (!continueAfterCheck(check, block_.host)) return false;
    state_ = ArchiveLoaded;
    return true;
}

bool ViewerThread::wait() {
    LinkRequests& requests = block_.requests;
    if (requests.isSet(Request::Stop)) return false;
    if (requests.isSet(Request::Send)) {
        requests.reset(Request::Send);
        state_ = ArchiveLaunched;
    } else if (requests.isSet(Request::Refresh)) {
        state_ = ArchiveLoading;
    } else if (requests.isSet(Request::Poll)) {
        requests.reset(Request::Poll);
    }
    return true;
}

void ViewerThread::launch() {
    state_ = ArchiveLoading;
    if (readOnly_) {
        block_.host.showMessage("The archive is open read-only: nothing was saved.");
        return;
    }
    ViewerSettings settings;
    {
        auto lock = block_.lockData();
        settings = viewerSettingsOf(block_.records[0], block_.session.wide);
    }
    const auto args = viewerArguments(reader_.programDir(), reader_.archivePath(), settings);
    const std::string error = launcher_.launch(args);
    if (error.empty()) return;
    // Nothing was saved: loading the archive again would throw the user's
    // changes away, so the thread waits with them for the next Save Settings.
    state_ = ArchiveNotLaunched;
    block_.host.showMessage("Could not start " + args.front() + ": " + error +
                            "\nNothing was saved. Your changes are kept: press Save Settings to try again.");
}
