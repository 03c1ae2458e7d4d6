/*
 * Starts and stops one run in the mode the command line chose. start() clears the last error and
 * dispatches on the mode: the two online modes open a serial port, then build a link or modem and
 * a connection on top of it, while SMS and archive modes build a file reader and a thread. Every
 * object is bound to the shared block and clock and held in a unique_ptr, and the connection or
 * thread is started last. stop() asks whichever threads exist to end, and the destructor calls it.
 * The remaining queries switch on the same mode to give per-mode answers.
 */
#include "session.h"

#include "archive_reader.h"
#include "hayes_modem.h"
#include "ir_connection.h"
#include "ir_link.h"
#include "link_pacing.h"
#include "modem_connection.h"
#include "pending_setup.h"
#include "program_launcher.h"
#include "serial_port.h"
#include "sms_thread.h"
#include "string_ids.h"
#include "string_table.h"
#include "viewer_thread.h"

// block_ is given data_ by reference; data_ is declared before block_ in Session, so it is built
// first.
Session::Session(CommandLine commandLine, LinkHost& host, TrafficLog* log, Clock& clock)
    : commandLine_(std::move(commandLine)),
      log_(log),
      clock_(clock),
      block_(data_, host),
      pendingView_(commandLine_.pendingView) {}

Session::~Session() { stop(); }

Session::StartResult Session::start() {
    // Cleared so that error() only describes this attempt.
    error_.clear();
    switch (commandLine_.mode) {
        case RunMode::InfraRed: return startInfraRed();
        case RunMode::Modem: return startModem();
        case RunMode::Sms: return startSms();
        case RunMode::Archive: return startArchive();
    }
    // Reached only for a mode value outside the four cases.
    return StartResult::ModeNotAvailable;
}

std::string Session::portName() const { return port_ ? port_->deviceName() : std::string(); }

// The port table is filled from the command line's directory entries before the port exists. A
// device name, when one is given, is used instead of the port number.
Session::StartResult Session::openPort(int portNumber, const std::string& portDevice) {
    PortTable ports;
    for (const auto& [key, value] : commandLine_.directoryEntries) ports.applyDirectoryEntry(key, value);
    port_ = std::make_unique<SerialPort>(ports);
    const int opened = portDevice.empty() ? port_->SetPort(portNumber) : port_->SetDevice(portDevice);
    if (opened != BytePort::ReadOk) {
        error_ = strings::loadString(strings::PortNotAvailableError);
        if (!port_->lastError().empty()) error_ += "\n" + port_->lastError();
        // Releasing the port makes portName() return empty after a failed open.
        port_.reset();
        return StartResult::PortNotAvailable;
    }
    return StartResult::Started;
}

Session::StartResult Session::startInfraRed() {
    if (const StartResult opened = openPort(commandLine_.portNumber, commandLine_.portDevice);
        opened != StartResult::Started)
        return opened;
    // The shared logger-wide data gets modemVariant 0 here; the modem path sets 1.
    data_.wide.modemVariant = 0;
    irLink_ = std::make_unique<IrLink>(*port_, clock_, log_, block_.requests);
    irConnection_ = std::make_unique<IrConnection>(*irLink_, block_, clock_);
    irConnection_->start();
    return StartResult::Started;
}

Session::StartResult Session::startModem() {
    // The numbers reach the modem inside its dial command: only dial characters.
    if (!HayesModem::validDialString(commandLine_.phoneNumber) ||
        !HayesModem::validDialString(commandLine_.preCallNumber)) {
        // Returned before the port is opened, so a refused number leaves no port open.
        error_ = "a telephone number may only hold digits and the dial characters # , + P T W";
        return StartResult::ModeNotAvailable;
    }
    // -P opened the port known at that point of the command line.
    if (const StartResult opened = openPort(commandLine_.modemPortNumber, commandLine_.modemPortDevice);
        opened != StartResult::Started)
        return opened;
    // Only the fixed-line form listens and sets the baud rate. PreCall and PreCallM choose the
    // pre-call form, and any other form keeps NoPreCall.
    const bool listen = commandLine_.modemForm == ModemForm::FixedLine;
    if (listen) port_->SetBaud(static_cast<std::uint32_t>(commandLine_.fixedLineSpeed));
    int preCallForm = HayesModem::NoPreCall;
    if (commandLine_.modemForm == ModemForm::PreCall) preCallForm = HayesModem::PreCallRing;
    if (commandLine_.modemForm == ModemForm::PreCallM) preCallForm = HayesModem::PreCallTones;
    data_.wide.modemVariant = 1;
    hayesModem_ = std::make_unique<HayesModem>(*port_, clock_, log_, commandLine_.phoneNumber,
                                               commandLine_.preCallNumber, block_.requests);
    hayesModem_->configure(listen, preCallForm);
    modemConnection_ = std::make_unique<ModemConnection>(*hayesModem_, block_, clock_);
    modemConnection_->start();
    return StartResult::Started;
}

Session::StartResult Session::startSms() {
    // No serial port is opened in this mode, so portName() stays empty.
    pending_ = std::make_unique<PendingSetup>(commandLine_.filePath, commandLine_.dataDir, commandLine_.execDir);
    smsThread_ = std::make_unique<SmsThread>(block_, *pending_, clock_, log_, pendingView_);
    smsThread_->start();
    return StartResult::Started;
}

Session::StartResult Session::startArchive() {
    archiveReader_ =
        std::make_unique<ArchiveReader>(commandLine_.filePath, commandLine_.dataDir, commandLine_.execDir);
    launcher_ = std::make_unique<SpawnLauncher>();
    viewerThread_ = std::make_unique<ViewerThread>(block_, *archiveReader_, *launcher_, clock_);
    // In archive mode the -N flag makes the viewer read-only.
    viewerThread_->setReadOnly(commandLine_.pendingView);
    viewerThread_->start();
    return StartResult::Started;
}

void Session::stop() {
    // Only objects that were created are stopped, so calling stop() before start() or after a
    // failed start does nothing.
    if (irConnection_) irConnection_->stop();
    if (modemConnection_) modemConnection_->stop();
    if (smsThread_) smsThread_->stop();
    if (viewerThread_) viewerThread_->stop();
}

bool Session::pendingView() const {
    switch (commandLine_.mode) {
        // The atomic member is read in SMS mode because that value can change after start. Archive
        // mode returns the command-line flag as given.
        case RunMode::Sms: return pendingView_;
        case RunMode::Archive: return commandLine_.pendingView;
        default: return false;
    }
}

std::string Session::loadFailure() const {
    if (smsThread_) return smsThread_->loadFailure();
    if (viewerThread_) return viewerThread_->loadFailure();
    // Empty in the online modes, where neither thread exists.
    return {};
}

int Session::idleLimitMs() const {
    switch (commandLine_.mode) {
        case RunMode::InfraRed: return LinkPacing::InfraRedIdleLimitMs;
        case RunMode::Modem: return LinkPacing::ModemIdleLimitMs;
        case RunMode::Sms: return LinkPacing::SmsIdleLimitMs;
        case RunMode::Archive: return LinkPacing::ArchiveIdleLimitMs;
    }
    // Fallback for a mode value outside the four cases.
    return LinkPacing::InfraRedIdleLimitMs;
}

std::string Session::captionSuffix() const {
    switch (commandLine_.mode) {
        case RunMode::InfraRed: return strings::loadString(strings::SuffixIrOnline);
        case RunMode::Modem: return strings::loadString(strings::SuffixModemOnline);
        case RunMode::Sms: return strings::loadString(strings::SuffixSms);
        case RunMode::Archive: return strings::loadString(strings::SuffixArchive);
    }
    return {};
}
