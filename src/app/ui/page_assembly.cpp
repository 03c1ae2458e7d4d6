#include "page_assembly.h"

#include "control_page.h"
#include "link_block.h"
#include "logging_page.h"
#include "main_window_controls.h"
#include "normal_page.h"
#include "profile_panel.h"
#include "property_sheet1.h"
#include "send_command.h"
#include "string_ids.h"
#include "ui_text.h"
#include "window_context.h"

#include <QVBoxLayout>
#include <algorithm>
#include <array>

PageAssembly::PageAssembly(MainWindowControls& controls, const WindowContext& run, QWidget& window)
    : QObject(&window), controls_(controls), run_(run), window_(window) {
    // The profile panel stands in for the logging page while the controller page is in front.
    connect(controls_.sheet, &QTabWidget::currentChanged, this, &PageAssembly::showSideDialogFor);
}

void PageAssembly::rebuild(const PageLayout& layout) {
    LinkBlock& link = *run_.link;
    std::array<LoggerSetup::ChangeFlags, LinkBlock::RecordCount> flags;
    if (layout.keepChangeFlags) {
        auto lock = link.lockData();
        for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = link.records[i].flags();
    }
    offline_ = layout.offline;
    firstChannel_ = layout.firstChannel;
    ensureSideDialogs();
    controls_.sheet->removeAllPages();
    addChannelPages(layout.channelCount, layout.firstChannel);
    if (layout.controllerRecord) addControllerPage(*layout.controllerRecord);
    if (layout.keepChangeFlags) {
        auto lock = link.lockData();
        for (std::size_t i = 0; i < flags.size(); ++i) link.records[i].flags() = flags[i];
    }
    fitToPages();
    controls_.sheet->setCurrentIndex(layout.frontPage);
    showSideDialogFor(controls_.sheet->currentIndex());
    loggingPage_->Load(run_.pageRecords(0), run_.pageMode());
}

int PageAssembly::frontChannel() const {
    const int page = controls_.sheet->currentIndex();
    return controls_.sheet->isControllerPage(page) ? ControllerPage : std::max(page, 0);
}

int PageAssembly::currentIndex() const { return controls_.sheet->currentIndex(); }

bool PageAssembly::controllerPageFirst() const {
    return controls_.sheet->count() > 0 && controls_.sheet->isControllerPage(0);
}

// The side dialogs have nothing to show before the first setup arrives, so they
// are built then, which keeps them out of the program's start-up time.
void PageAssembly::ensureSideDialogs() {
    if (loggingPage_) return;
    auto* sideLayout = static_cast<QVBoxLayout*>(controls_.side->layout());
    loggingPage_ = new LoggingPage(controls_.side);
    connect(loggingPage_, &LoggingPage::dialBackRequested, this, &PageAssembly::openDialBackFromLoggingPage);
    profileList_ = new ProfilePanel(controls_.side);
    profileList_->setObjectName(QStringLiteral("profileList"));
    profileList_->hide();
    sideLayout->insertWidget(0, profileList_);
    sideLayout->insertWidget(0, loggingPage_);
}

void PageAssembly::addChannelPages(int count, int firstChannel) {
    std::vector<CNormalPage*> pages;
    for (int channel = 0; channel < count; ++channel) {
        auto* page = new CNormalPage;
        page->setObjectName(QStringLiteral("channelPage%1").arg(channel));
        connect(page, &CNormalPage::sendCommandRequested, this, &PageAssembly::sendCommandRequested);
        controls_.sheet->addPage(
            page, QStringLiteral("%1 %2").arg(loadText(strings::ChannelPageTitle)).arg(firstChannel + channel + 1));
        pages.push_back(page);
    }
    // Channels 0 and 1 are told of each other for the quadrature pulse types.
    // A page's channel decides its choices and its alarm profile slots.
    for (int channel = 0; channel < count; ++channel) {
        CNormalPage* partner = channel < 2 && count > 1 ? pages[std::size_t(1 - channel)] : nullptr;
        pages[std::size_t(channel)]->Load(run_.pageRecords(channel), firstChannel + channel, partner, run_.pageMode());
    }
}

void PageAssembly::addControllerPage(int record) {
    auto* page = new CControlPage;
    page->setObjectName(QStringLiteral("controllerPage"));
    connect(page, &CControlPage::sendCommandRequested, this, &PageAssembly::sendCommandRequested);
    controls_.sheet->markControllerPage(page);
    controls_.sheet->addPage(page, loadText(strings::ControllerPageTitle));
    const PageMode mode = run_.pageMode();
    const bool locked = mode.readOnly || mode.archive || mode.sms;
    page->Load(*run_.link, record, locked, mode.archive);
    profileList_->Load(*run_.link, record, locked);
}

// Pages larger than the sheet's room widen it, and the window with it.
void PageAssembly::fitToPages() {
    controls_.sheet->setMinimumSize(controls_.sheet->minimumSize().expandedTo(controls_.sheet->sizeHint()));
    window_.resize(window_.size().expandedTo(window_.sizeHint()));
}

// The controller page has the profile panel beside the sheet, every other page
// the logging page; the empty dialog stays hidden. An offline file's
// controller record keeps the logging page beside the panel.
void PageAssembly::showSideDialogFor(int pageIndex) {
    if (!loggingPage_) return;
    const bool controller = controls_.sheet->isControllerPage(pageIndex);
    loggingPage_->setVisible(offline_ || !controller);
    profileList_->setVisible(controller);
    controls_.emptyDialog->hide();
}

void PageAssembly::openDialBackFromLoggingPage() {
    const int page = controls_.sheet->currentIndex();
    const int record = controls_.sheet->isControllerPage(page) ? 0 : std::max(page, 0);
    const PageMode mode = run_.pageMode();
    if (dialBackOpener_ && dialBackOpener_(&window_, *run_.link, record, mode.readOnly || mode.archive))
        loggingPage_->refreshCallInSummary();
}
