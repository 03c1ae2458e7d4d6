/*
 * Drives the logger over a Hayes modem as a state machine: run posts the state, pauses, and step
 * hands each state code to one handler that returns the next code. The dialogue resets and
 * initialises the modem within budgets of resets and inits, may place a pre-call, dials, waits for
 * the connect answer and the logger's dots, then reads the full setup and idles, answering send,
 * refresh and poll requests. A failure records a warning and goes to ModemTimeOut, where the
 * host's Yes starts the dialogue again with full budgets and No ends the program. Shown data is
 * touched only under the block's data mutex.
 */
#include "modem_connection.h"

#include "decoders.h"
#include "link_state.h"
#include "optional_blocks.h"
#include "send_replacements.h"
#include "session_data.h"
#include "string_ids.h"
#include "string_table.h"

namespace {

constexpr char DotsText[] = "..";
constexpr char PreCallSuffix[] = ";^M;";
constexpr char KeyTonesText[] = "ATDT1#1;^M";
constexpr std::uint8_t ListenGreetingByte = 0x55;
constexpr int ListenGreetingCount = 4;
constexpr char ListenGreetingLog[] = "UUUU";
constexpr std::uint8_t CarriageReturn = 0x0D;
constexpr std::uint8_t LoggerAsks = 'A';
constexpr std::uint8_t LoggerReady = '.';
constexpr std::uint8_t GoAhead = '1';
constexpr std::uint8_t NotNow = '0';

}  // namespace

ModemConnection::ModemConnection(HayesModem& modem, LinkBlock& block, Clock& clock)
    : modem_(modem), block_(block), clock_(clock), thread_(block.requests), state_(ModemDialogueStart), progress_(block.host) {}

ModemConnection::~ModemConnection() { stop(); }

void ModemConnection::start() {
    thread_.start([this] { run(); });
}

void ModemConnection::stop() { thread_.stop(); }

bool ModemConnection::stopRequested() const { return block_.requests.isSet(Request::Stop); }

void ModemConnection::run() {
    // Ends on the stop request or when a handler that saw the stop set stopping_.
    while (!stopRequested() && !stopping_) {
        // Closing at the top of every pass means a step that left from the middle of a read does
        // not keep the progress window open into the next state.
        progress_.close();
        block_.host.postState(state_);
        // A stop during the pause leaves the loop before the step runs.
        if (!pause(PassPauseMs)) break;
        state_ = step(state_);
        if (programEnded_) break;
    }
    progress_.close();
    // "No" at Time Out ends the program at once, without hanging up.
    if (!programEnded_) modem_.SendModemText(modem_.modemString(HayesModem::HangUpText));
    block_.requests.set(Request::ThreadEnded);
}

int ModemConnection::step(int state) {
    switch (state) {
        case ModemDialogueStart: return dialogueStart();
        case ModemResetSent: return resetAnswer();
        case ModemInitialising: return initialise();
        case ModemInitSent: return initAnswer();
        case ModemDialChoice: return preCallOrDial();
        case ModemPreCall: return preCall();
        case ModemDialling: return dial();
        case ModemWaitingCarrier:
            return waitFor(modem_.modemString(HayesModem::ConnectText), ModemWaitingLogger, ConnectWaitSeconds,
                           strings::DialFailedWarning);
        case ModemWaitingLogger:
            return waitFor(DotsText, ModemConnectedReading, DotWaitSeconds, strings::LoggerNoResponseWarning);
        case ModemConnectedReading: return fullRead();
        case ModemFullReadDone: return ModemConnectedIdle;
        case ModemConnectedIdle: return idle();
        case ModemSending: return send();
        case ModemTimeOut: return timeOut();
        // ModemGaveUp and any other code come back unchanged, so run keeps posting them until
        // stopped.
        default: return state;  // 28: stays until stopped
    }
}

int ModemConnection::dialogueStart() {
    // A reset answered restores the reset budget in initialise, so only failed resets in a row use
    // up resetsLeft_, while each init attempt uses up one of initsLeft_; either at 0 ends in
    // ModemGaveUp.
    if (resetsLeft_ == 0 || initsLeft_ == 0) return ModemGaveUp;
    // In listen mode no reset is sent: each pass runs one listen exchange and comes back to this
    // state.
    if (modem_.listen()) return listen();
    modem_.SendModemText(modem_.modemString(HayesModem::ResetText));
    --resetsLeft_;
    return ModemResetSent;
}

int ModemConnection::resetAnswer() {
    // pendingWarning_ holds the last warning set, and timeOut puts whatever it holds to the user.
    pendingWarning_ = strings::loadString(strings::ModemNoResponseWarning);
    return modem_.ExpectText(modem_.modemString(HayesModem::ResetAnswer), ModemInitialising, ModemDialogueStart);
}

int ModemConnection::initialise() {
    resetsLeft_ = ResetsAtStart;
    --initsLeft_;
    modem_.SendModemText(modem_.modemString(HayesModem::InitText));
    return ModemInitSent;
}

int ModemConnection::initAnswer() {
    pendingWarning_ = strings::loadString(strings::ModemInitFailedWarning);
    return modem_.ExpectText(modem_.modemString(HayesModem::InitAnswer), ModemDialChoice, ModemDialogueStart);
}

int ModemConnection::preCallOrDial() {
    // Without a pre-call the number is dialled at once; otherwise the pre-call number is sent and
    // preCall follows, which starts the dialogue again from the reset.
    if (modem_.preCallForm() == HayesModem::NoPreCall) return ModemDialling;
    modem_.SendModemText(modem_.modemString(HayesModem::DialPrefix) + modem_.preCallNumber() + PreCallSuffix);
    return ModemPreCall;
}

// False when a stop request cut the pause short.
bool ModemConnection::pause(int ms) { return clock_.pause(std::chrono::milliseconds(ms), block_.requests); }

// Waits in short pauses until the wall-clock time `until`; false when a stop came in, even one
// that arrives just as the time is reached.
bool ModemConnection::waitUnlessStopped(std::time_t until) {
    while (clock_.now() < until) {
        if (!pause(StopTestPauseMs)) return false;
    }
    return !stopRequested();
}

int ModemConnection::preCall() {
    // The ring time is waited out first; a stop there sets stopping_ and run leaves before any
    // tones are sent.
    if (!waitUnlessStopped(clock_.now() + PreCallRingSeconds)) {
        stopping_ = true;
        return ModemPreCall;
    }
    const std::time_t tonesEnd = clock_.now() + PreCallTonesSeconds;
    while (clock_.now() < tonesEnd) {
        if (stopRequested()) {
            stopping_ = true;
            return ModemPreCall;
        }
        // With the tones form the text is sent again after every pause until the tones time is
        // over; other forms only wait it out.
        if (modem_.preCallForm() == HayesModem::PreCallTones) modem_.SendModemText(KeyTonesText);
        if (!pause(PreCallTonesPauseMs)) {
            stopping_ = true;
            return ModemPreCall;
        }
    }
    modem_.clearPreCall();
    return ModemDialogueStart;
}

int ModemConnection::dial() {
    modem_.SendModemText(modem_.modemString(HayesModem::DialPrefix) + modem_.number() +
                         modem_.modemString(HayesModem::DialSuffix));
    return ModemWaitingCarrier;
}

// Repeats the expect until it returns something other than TimedOut or the seconds run out: a
// match gives matchCode, a wrong answer or a refusal of the call gives ModemDialogueStart.
int ModemConnection::waitFor(const std::string& text, int matchCode, int seconds, int warning) {
    pendingWarning_ = strings::loadString(warning);
    const std::time_t end = clock_.now() + seconds;
    // Stays ModemTimeOut when the time is over before the first expect.
    int result = ModemTimeOut;
    while (clock_.now() < end) {
        if (stopRequested()) {
            stopping_ = true;
            return ModemTimeOut;
        }
        // A modem that refuses the call ("BUSY", "NO CARRIER" ...) ends the
        // wait at once, as a wrong answer does: reset and dial again.
        result = modem_.ExpectText(text, matchCode, ModemDialogueStart, HayesModem::dialRefusals());
        if (result != HayesModem::TimedOut) break;
    }
    return result;
}

int ModemConnection::idle() {
    // The requests are tested in a fixed order, stop, send, refresh, poll, and the first one set
    // decides this step.
    if (stopRequested()) {
        stopping_ = true;
        return ModemConnectedIdle;
    }
    if (block_.requests.isSet(Request::Send)) {
        block_.requests.reset(Request::Send);
        return ModemSending;
    }
    // Refresh is not cleared here: fullRead clears it only after a read that completed, so a
    // failed read leaves it asking again.
    if (block_.requests.isSet(Request::Refresh)) return ModemConnectedReading;
    if (block_.requests.isSet(Request::Poll)) {
        block_.requests.reset(Request::Poll);
        return poll();
    }
    return ModemTimeOut;
}

int ModemConnection::poll() {
    // Only PollParts of the info are read, into the thread's own poll image; of it only the clock
    // bytes reach shown record 0, under the data mutex.
    if (!modem_.ReadInfoParts(pollImage_, PollParts)) return failWith(strings::PollInternalsWarning);
    std::lock_guard<std::mutex> lock(block_.dataMutex);
    sendreplacements::copyClockBytes(pollImage_, block_.records[0]);
    return ModemConnectedIdle;
}

// Records the warning and sends the machine to ModemTimeOut, where the user is asked about it.
int ModemConnection::failWith(int warning) {
    recordWarning(warning);
    return ModemTimeOut;
}

// Always false, so a reader can return it as its own failure.
bool ModemConnection::recordWarning(int warning) {
    pendingWarning_ = strings::loadString(warning);
    return false;
}

int ModemConnection::timeOut() {
    // askYesNo blocks until answered. No ends the program and run leaves without hanging up; Yes
    // restores both budgets and starts the dialogue over.
    if (!block_.host.askYesNo(pendingWarning_)) {
        block_.host.endProgram();
        programEnded_ = true;
        return ModemTimeOut;
    }
    resetsLeft_ = ResetsAtStart;
    initsLeft_ = InitsAtStart;
    return ModemDialogueStart;
}

int ModemConnection::listen() {
    // The first greeting is due at once, on the first listen pass.
    if (!greetingTimeSet_) {
        nextGreeting_ = clock_.now();
        greetingTimeSet_ = true;
    }
    BytePort& port = modem_.port();
    TrafficLog* log = modem_.trafficLog();
    // The greeting goes out at most once every ListenGreetingSeconds, and every byte received
    // pushes the next one back.
    if (clock_.now() >= nextGreeting_) {
        for (int i = 0; i < ListenGreetingCount; ++i) port.WriteByte(ListenGreetingByte);
        port.WriteByte(CarriageReturn);
        logTraffic(log, ListenGreetingLog, LineKind::Good);
        nextGreeting_ = clock_.now() + ListenGreetingSeconds;
    }
    std::uint8_t byte = 0;
    // No byte this pass: back to dialogueStart, which calls listen again after the next pause.
    if (port.ReadByte(byte) != BytePort::ReadOk) return ModemDialogueStart;
    nextGreeting_ = clock_.now() + ListenGreetingSeconds;
    logTraffic(log, std::string(1, static_cast<char>(byte)), LineKind::Matched);
    if (byte == LoggerReady) return ModemConnectedReading;
    // A return answers the byte before it: after 'A' and a return the thread pauses
    // ListenGoAheadPauseMs and sends '1' and a return; after any other byte it pauses
    // ListenRefusePauseMs and sends '0'.
    if (byte == CarriageReturn) {
        const bool asked = previousByte_ == LoggerAsks;
        if (!pause(asked ? ListenGoAheadPauseMs : ListenRefusePauseMs)) return ModemDialogueStart;
        const std::uint8_t answer = asked ? GoAhead : NotNow;
        port.WriteByte(answer);
        port.WriteByte(CarriageReturn);
        logTraffic(log, std::string(1, static_cast<char>(answer)), LineKind::Good);
    }
    // previousByte_ lasts across passes, so an ask and its return can come in different steps.
    previousByte_ = byte;
    return ModemDialogueStart;
}

int ModemConnection::fullRead() {
    // The bar stands at 1 for the data buffer request, 2 after the info parts, then one more for
    // each channel of a multi-channel logger.
    progress_.open(ReadProgressRange, ProgressKind::Reading);
    int progress = 1;
    progress_.setPosition(progress);
    modem_.SendFrame(modemframe::DataBufferKind, 0, 0, dataBuffer_);
    // A stop in this pause returns this same state, and run then leaves on the stop.
    if (!pause(AfterDataBufferPauseMs)) return ModemConnectedReading;
    if (!modem_.ReadInfoParts(pollImage_, HayesModem::InfoParts)) return failWith(strings::CantReadLoggerDataWarning);
    progress_.setPosition(++progress);
    // lastImage_ now holds the polled image; decodeLoggerOrEnd decodes it into read_.wide, from
    // which the current channel is taken.
    LinkBlock::beginFullRead(pollImage_, lastImage_, read_);
    // An invalid setup has ended the program; programEnded_ is set and run leaves after this step.
    if (!decodeLoggerOrEnd(lastImage_)) return ModemConnectedReading;

    if (!lastImage_.isMultiChannelFamily()) {
        read_.records[0].copyImageFrom(lastImage_);
    } else {
        const int current = read_.wide.currentChannel;
        read_.records[static_cast<std::size_t>(current)].copyImageFrom(lastImage_);
        for (int channel = 0; channel < lastImage_.channelCount(); ++channel) {
            progress_.setPosition(++progress);
            // The current channel's image came from the poll, so only the others are fetched, but
            // the bar still moves for it: with 4 channels and channel 2 current, channels 0, 1 and
            // 3 are read and the bar ends at 6.
            if (channel == current) continue;
            if (!readChannelFrames(channel, strings::ChannelChangeWarning, strings::ChannelFrameWarning,
                                   strings::ChannelInternalsWarning))
                return ModemTimeOut;
        }
        // A nonzero controller mode adds a read of the controller into the ControllerRecord slot.
        if (lastImage_.controllerMode() != 0 &&
            !readChannelFrames(LinkBlock::ControllerRecord, strings::ChannelIndexWarning,
                               strings::ControllerFrameWarning, strings::ControllerInternalsWarning))
            return ModemTimeOut;
        // The modem connection always leaves the logger on channel 0.
        if (!returnToChannelZero()) return ModemTimeOut;
        // Record 0 is decoded again after the channel reads, so the values published are those of
        // channel 0's own image.
        if (!decodeLoggerOrEnd(read_.records[0])) return ModemConnectedReading;
        // The optional blocks are read with the wide values just decoded, and the logger is put
        // back on channel 0 once more afterwards.
        if (!readOptionalBlocks()) return ModemTimeOut;
        if (!returnToChannelZero()) return ModemTimeOut;
    }
    progress_.close();
    // Refresh is cleared before publishing, so a refresh set after this point asks for another
    // read instead of being lost.
    block_.requests.reset(Request::Refresh);
    block_.publishFullRead(read_);
    return ModemFullReadDone;
}

bool ModemConnection::readChannelFrames(int channel, int changeWarning, int frameWarning, int internalsWarning) {
    // A channel change is a batch frame and a channel command, both acknowledged, then a data
    // buffer frame before the info parts are read into that channel's record.
    if (!modem_.SendFrameAcked(modemframe::BatchKind, 0, 0)) return recordWarning(changeWarning);
    if (!modem_.SendFrameAcked(modemframe::CommandKind, modemframe::ChannelOperation,
                               static_cast<std::uint8_t>(channel)))
        return recordWarning(frameWarning);
    modem_.SendFrame(modemframe::DataBufferKind, 0, 0, dataBuffer_);
    if (!modem_.ReadInfoParts(read_.records[static_cast<std::size_t>(channel)], HayesModem::InfoParts))
        return recordWarning(internalsWarning);
    return true;
}

bool ModemConnection::returnToChannelZero() {
    // The same frames as a channel read with channel 0, but nothing is read back.
    if (!modem_.SendFrameAcked(modemframe::BatchKind, 0, 0)) return recordWarning(strings::ReturnFrameWarning);
    if (!modem_.SendFrameAcked(modemframe::CommandKind, modemframe::ChannelOperation, 0))
        return recordWarning(strings::ChannelIndexWarning);
    modem_.SendFrame(modemframe::DataBufferKind, 0, 0, dataBuffer_);
    return true;
}

bool ModemConnection::readOptionalBlocks() {
    // A failed read keeps the warning recorded before it.
    return ::readOptionalBlocks(read_.records[0], read_.wide, [this](const OptionalBlock& optional, LoggerSetup& lines) {
        return modem_.ReadMemory(lines, optional.modemStart, optional.modemBlocks, optional.block.address,
                                 optional.block.lines);
    });
}

bool ModemConnection::decodeLoggerOrEnd(const LoggerSetup& record) {
    // programEnded_ is set here so that run stops stepping after this pass.
    programEnded_ = !::decodeLoggerOrEnd(record, read_.wide, progress_, block_.host);
    return !programEnded_;
}


// Works on copies of the wide values and record 0 taken under the mutex at the start, so edits
// made during the send do not change the times worked out for it.
int ModemConnection::send() {
    LoggerWideSettings wide;
    LoggerSetup record0;
    {
        std::lock_guard<std::mutex> lock(block_.dataMutex);
        wide = block_.session.wide;
        record0.copyImageFrom(block_.records[0]);
        // begin runs under the same lock, so a reader never sees the new send with the old
        // acknowledged list.
        block_.sendLog.begin();
    }
    // A failed batch frame sends nothing: the whole queue stays, and the log ends as LinkGone or
    // NotAcknowledged by whether the port is gone.
    if (!modem_.SendFrameAcked(modemframe::BatchKind, 0, 0)) {
        endSendLog(modem_.port().gone() ? SendLog::End::LinkGone : SendLog::End::NotAcknowledged);
        return failWith(strings::SendChannelChangeWarning);
    }
    dataBuffer_.fill(0);
    sendreplacements::CommandTimes times;
    int next = ModemConnectedIdle;
    // The front command is read under the mutex on every pass without being removed; it leaves the
    // queue only once the logger acknowledged its frame.
    for (;;) {
        std::string command;
        {
            std::lock_guard<std::mutex> lock(block_.dataMutex);
            if (block_.session.commands.empty()) break;
            command = block_.session.commands.at(0);
        }
        // A stop request ends the send after the command in flight; the
        // thread then hangs up as it does on every stop.
        if (stopRequested()) {
            endSendLog(SendLog::End::Stopped);
            // ModemConnectedIdle when nothing was sent yet, ModemConnectedReading once a command
            // was acknowledged.
            return next;
        }
        const std::string queued = command;
        // The queued text is rewritten for sending against the logger's clock, the wall clock plus
        // the session's clock offset, so an offset of 3600 s times the command an hour ahead; the
        // queue and the log keep the queued text.
        command = times.outgoing(queued, clock_.now() + static_cast<std::time_t>(wide.clockOffset.count()), wide,
                                 record0);
        // convertCommand fills dataBuffer_ for the frame and gives its op and sub.
        const auto frame = modemframe::convertCommand(command, dataBuffer_);
        // A command that no frame can carry stays queued like an unacknowledged one.
        if (!frame || !modem_.SendFrameAcked(modemframe::CommandKind, frame->op, frame->sub, dataBuffer_)) {
            endSendLog(modem_.port().gone() ? SendLog::End::LinkGone : SendLog::End::NotAcknowledged);
            return failWith(strings::CommandFrameWarning);
        }
        {
            // The command is dropped and logged as acknowledged under one lock, so the queue and
            // sendLog agree for any reader.
            std::lock_guard<std::mutex> lock(block_.dataMutex);
            block_.session.commands.dropFront(1);
            block_.sendLog.acknowledged.push_back(queued);
        }
        times.acknowledged();
        // Every acknowledged command asks for a refresh, and next already leads straight to a full
        // read.
        block_.requests.set(Request::Refresh);
        // Cleared between commands so no bytes of one command are left in the next frame's buffer.
        dataBuffer_.fill(0);
        next = ModemConnectedReading;
    }
    endSendLog(SendLog::End::Finished);
    return next;
}

// finish runs under the data mutex, so a waiter that sees sendsEnded change also sees the end that
// goes with it.
void ModemConnection::endSendLog(SendLog::End end) {
    std::lock_guard<std::mutex> lock(block_.dataMutex);
    block_.sendLog.finish(end);
}



