/*
 * Runs the update wizard as a stack of pages beside a painted picture, each page headed by a label
 * kept in m_pageLabels by Page value. The first show queues start, which checks through
 * UpdateSession and then shows either the offer with its notes or a result message. The go button
 * runs the download and then the install, feeding the progress bar from the download callback.
 * Each step blocks inside the session while events still flow, so m_busy marks a step in progress.
 * A close asked for meanwhile cancels the session and is carried out by setBusy(false) once the
 * step returns.
 */
#include "updatewizard.h"

#include "updatesession.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace {

// The picture label is fixed to this size, and the pixmap is painted at exactly this size.
constexpr QSize BillboardSize(164, 314);

// The picture down the wizard's left side: the program's sparkle on a calm sky gradient.
QPixmap billboard()
{
    QPixmap pixmap(BillboardSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, BillboardSize.height());
    sky.setColorAt(0.0, QColor(0x2b, 0x5c, 0x8a));
    sky.setColorAt(1.0, QColor(0x9c, 0xc3, 0xe6));
    painter.fillRect(pixmap.rect(), sky);

    const QPointF centre(BillboardSize.width() / 2.0, 110);
    QPainterPath star;
    // Eight points alternate between radius 46 and 11. They start straight up at -pi/2 and step 45
    // degrees, so the path is a four-pointed star with long points up, right, down and left.
    for (int i = 0; i < 8; ++i) {
        const double radius = (i % 2 == 0) ? 46 : 11;
        const double angle = i * std::numbers::pi / 4 - std::numbers::pi / 2;
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xa5, 0x2e));
    painter.drawPath(star);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(centre + QPointF(38, -34), 5, 5);
    painter.drawEllipse(centre + QPointF(-34, 36), 3.5, 3.5);

    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 200, BillboardSize.width(), 30), Qt::AlignCenter, QStringLiteral("Glimmerix"));
    font.setPixelSize(13);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(0, 228, BillboardSize.width(), 24), Qt::AlignCenter, QStringLiteral("Update"));
    return pixmap;
}

QLabel *wrappedLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Selectable by mouse, so the user can mark and copy a result message.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString sizeText(qint64 bytes)
{
    // One decimal place in steps of 1024, so 1536 bytes reads as 1.5 kilobytes.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

UpdateWizard::UpdateWizard(const QString &appFolder, const QString &installedVersion, QWidget *parent)
    : QDialog(parent), m_session(new UpdateSession(appFolder, installedVersion, this))
{
    setWindowTitle(QStringLiteral("Glimmerix Update"));
    setModal(true);
    // Through a style sheet, not setFont: inside the main window, whose style sheet makes Qt
    // stop handing a set font down to the children, the texts would be plain. The release
    // notes read better plain.
    setStyleSheet(QStringLiteral(R"(* { font-family: "Verdana"; font-size: 9pt; font-weight: bold; }
                                    QPlainTextEdit { font-weight: normal; })"));

    auto *picture = new QLabel(this);
    picture->setPixmap(billboard());
    picture->setScaledContents(true);
    picture->setFixedSize(BillboardSize);

    m_pages = new QStackedWidget(this);

    QVBoxLayout *checking = addPage(Page::Checking);
    pageLabel(Page::Checking)->setText(QStringLiteral("Checking for a newer version of Glimmerix…"));
    auto *checkingBar = new QProgressBar;
    // A range of 0 to 0 turns the bar into an indeterminate busy indicator.
    checkingBar->setRange(0, 0);
    checking->addWidget(checkingBar);
    checking->addStretch();

    // The result page holds only its heading label, whose text showPage sets.
    addPage(Page::Result)->addStretch();

    QVBoxLayout *available = addPage(Page::Available);
    m_notes = new QPlainTextEdit;
    m_notes->setReadOnly(true);
    m_goButton = new QPushButton(QStringLiteral("Download and Install"));
    auto *goRow = new QHBoxLayout;
    goRow->addStretch();
    goRow->addWidget(m_goButton);
    available->addWidget(new QLabel(QStringLiteral("What is new:")));
    available->addWidget(m_notes, 1);
    available->addLayout(goRow);

    QVBoxLayout *downloading = addPage(Page::Downloading);
    m_progress = new QProgressBar;
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"));
    auto *cancelRow = new QHBoxLayout;
    cancelRow->addStretch();
    cancelRow->addWidget(m_cancelButton);
    downloading->addWidget(m_progress);
    downloading->addLayout(cancelRow);
    downloading->addStretch();

    addPage(Page::Installing)->addStretch();
    addPage(Page::Done)->addStretch();

    // Close is the only button; its rejected signal runs the overridden reject, so a close during
    // a step cancels the step first.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &UpdateWizard::reject);

    auto *body = new QHBoxLayout;
    body->addWidget(picture, 0, Qt::AlignTop);
    body->addWidget(m_pages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    connect(m_goButton, &QPushButton::clicked, this, &UpdateWizard::downloadAndInstall);
    // Cancel reaches the session directly without setting m_closeRequested, so only the step ends
    // and the wizard stays open to show its outcome.
    connect(m_cancelButton, &QPushButton::clicked, m_session, &UpdateSession::cancel);

    resize(560, 360);
}

UpdateWizard::~UpdateWizard() = default;

UpdateWizard::Page UpdateWizard::page() const
{
    // This cast is valid because addPage asserts that each page's index in the stack equals its
    // enum value.
    return static_cast<Page>(m_pages->currentIndex());
}

QString UpdateWizard::pageText() const
{
    return pageLabel(page())->text();
}

QString UpdateWizard::notesText() const
{
    return m_notes->toPlainText();
}

QVBoxLayout *UpdateWizard::addPage(Page page)
{
    auto *widget = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(widget);
    m_pageLabels[static_cast<std::size_t>(page)] = wrappedLabel(widget);
    layout->addWidget(pageLabel(page));
    // The pages are added in their order, so a page's index in the stack is its value.
    const int index = m_pages->addWidget(widget);
    Q_ASSERT(index == static_cast<int>(page));
    return layout;
}

QLabel *UpdateWizard::pageLabel(Page page) const
{
    return m_pageLabels[static_cast<std::size_t>(page)];
}

void UpdateWizard::showPage(Page page, const QString &text)
{
    // The heading is set before the switch, so pageChanged listeners already read the new text
    // through pageText.
    pageLabel(page)->setText(text);
    m_pages->setCurrentIndex(static_cast<int>(page));
    emit pageChanged(page);
}

void UpdateWizard::setBusy(bool busy)
{
    m_busy = busy;
    // Ending a step carries out a close that reject deferred while the step was running.
    if (!busy && m_closeRequested)
        QDialog::reject();
}

void UpdateWizard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show starts the check; hiding the wizard and showing it again does not repeat
    // it.
    if (!m_started) {
        m_started = true;
        // Queued, so the window is on screen before the first request blocks in its own loop.
        QTimer::singleShot(0, this, &UpdateWizard::start);
    }
}

void UpdateWizard::start()
{
    // Ignored while a step runs, so a check is never started inside a running step's event loop.
    if (m_busy)
        return;
    // Set here too, so after a direct call from a test the first show does not queue a second
    // check.
    m_started = true;
    setBusy(true);
    // The Checking page keeps the text it was given at construction, which is passed back because
    // showPage needs one.
    showPage(Page::Checking, pageLabel(Page::Checking)->text());
    const UpdateSession::CheckResult result = m_session->check();
    if (result.outcome == UpdateSession::CheckOutcome::Newer) {
        m_notes->setPlainText(m_session->available()->notes);
        showPage(Page::Available, result.message + QStringLiteral("\n\nThe download is %1.").arg(sizeText(m_session->available()->size)));
        m_goButton->setFocus();
    } else {
        showPage(Page::Result, result.message);
    }
    setBusy(false);
}

void UpdateWizard::downloadAndInstall()
{
    // Needs an offer from a successful check; without one, or during a step, the call does
    // nothing.
    if (m_busy || !m_session->available())
        return;
    setBusy(true);
    const qint64 total = m_session->available()->size;
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_cancelButton->setEnabled(true);
    const QString heading = QStringLiteral("Downloading Glimmerix %1…").arg(m_session->available()->version);
    showPage(Page::Downloading, heading);
    const UpdateSession::StepResult downloaded = m_session->download([&](qint64 received, qint64) {
        // Progress is kept in thousandths: 512 of 2048 bytes gives 250. The multiplication is done
        // in qint64, and a zero or unknown offered size leaves the bar at 0. The callback's own
        // total is ignored in favour of the offered size.
        m_progress->setValue(total > 0 ? int(received * 1000 / total) : 0);
        pageLabel(Page::Downloading)
            ->setText(heading + u'\n' + QStringLiteral("%1 of %2").arg(sizeText(received), sizeText(total)));
    });
    // Disabled once the download returns, so Cancel has no effect during the install.
    m_cancelButton->setEnabled(false);
    // Any unsuccessful download ends on the Result page with the session's message, and no install
    // is attempted.
    if (!downloaded.ok) {
        showPage(Page::Result, downloaded.message);
        setBusy(false);
        return;
    }
    showPage(Page::Installing, QStringLiteral("Installing Glimmerix %1…").arg(m_session->available()->version));
    const UpdateSession::StepResult installed = m_session->install();
    // Success shows the Done page; failure shows its message on the Result page.
    showPage(installed.ok ? Page::Done : Page::Result, installed.message);
    setBusy(false);
}

void UpdateWizard::reject()
{
    // A step in progress is running its own event loop: end it first, close when it returns.
    if (m_busy) {
        // setBusy(false) at the end of the running step sees this flag and closes the dialog then.
        m_closeRequested = true;
        m_session->cancel();
        return;
    }
    QDialog::reject();
}
