/*
 * Builds the background colour editor: a drop-down button that shows the current value as a swatch
 * and hex text, and a second button that asks Dialogs for any colour. Clicking the drop-down makes
 * a fresh popup grid of the X11 colours each time; the popup deletes itself on close and passes
 * the picked value back through a callback. The palette pick and the dialog pick both end in
 * setValue, which stores the value, refreshes the button and emits edited only on a real change.
 * showFieldValue loads a field's value without emitting edited.
 */
#include "colorcombobox.h"

#include "colorvalue.h"
#include "dialogs.h"
#include "x11colors.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <functional>

namespace {

// Swatch is the side of one colour square and Pitch the step from one square to the next. Columns
// caps the length of each popup row.
constexpr int Swatch = 14;
constexpr int Pitch = 17;
constexpr int Columns = 16;

// The pixmap is 18x12, the drop-down's icon size. An empty field gives a blank icon. A valid value
// is filled with its colour, and an invalid one such as -1 is white with a red diagonal stroke;
// both of these get a grey border.
QIcon swatchIcon(std::optional<int> value)
{
    QPixmap pixmap(18, 12);
    pixmap.fill(Qt::transparent);
    if (!value)
        return QIcon(pixmap);
    QPainter painter(&pixmap);
    // The 17x11 box leaves one pixel free at the right and bottom, so the outline stays inside the
    // pixmap.
    const QRect box(0, 0, 17, 11);
    if (isValidColorValue(*value)) {
        painter.fillRect(box, colorFromValue(*value));
    } else {
        painter.fillRect(box, Qt::white);
        painter.setPen(QPen(QColor(0xD6, 0x45, 0x45), 1.5));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawLine(QPointF(1, 10), QPointF(16, 1));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(0x8C, 0x96, 0xA3));
    painter.drawRect(box);
    return QIcon(pixmap);
}

// For example, value 0x0000FF has FF in its lowest (red) byte, so it shows as "#FF0000".
QString valueText(std::optional<int> value)
{
    if (!value)
        return {};
    if (!isValidColorValue(*value))
        return ColorComboBox::tr("No color");
    return colorFromValue(*value).name(QColor::HexRgb).toUpper();
}

// The drop-down grid of swatches; a click picks a colour and closes it.
class PalettePopup : public QWidget
{
public:
    PalettePopup(std::optional<int> current, std::function<void(int)> picked, QWidget *parent)
        : QWidget(parent, Qt::Popup), m_current(current), m_picked(std::move(picked))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setMouseTracking(true);
        // Each palette row is cut into chunks of at most Columns, so a row of 40 colours becomes
        // rows of 16, 16 and 8.
        for (const std::vector<int> &row : x11ColorRows()) {
            for (size_t i = 0; i < row.size(); i += Columns) {
                const auto end = row.begin() + std::ptrdiff_t(std::min(row.size(), i + Columns));
                m_rows.emplace_back(row.begin() + std::ptrdiff_t(i), end);
            }
        }
        // There is a 4-pixel margin on each side, so 10 chunked rows give a height of 10 * 17 + 8
        // = 178.
        setFixedSize(Columns * Pitch + 8, int(m_rows.size()) * Pitch + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        for (size_t r = 0; r < m_rows.size(); ++r) {
            for (size_t c = 0; c < m_rows[r].size(); ++c) {
                const int value = m_rows[r][c];
                const QRect box = cell(int(r), int(c));
                painter.fillRect(box, colorFromValue(value));
                // A cell is marked when it holds the current value or is under the mouse. The
                // second rectangle, shifted up and left, thickens that outline to two pixels.
                const bool marked = (m_current && *m_current == value) || m_hot == std::pair{int(r), int(c)};
                painter.setPen(marked ? palette().color(QPalette::Highlight) : QColor(0, 0, 0, 40));
                painter.drawRect(box.adjusted(0, 0, -1, -1));
                if (marked)
                    painter.drawRect(box.adjusted(-1, -1, 0, 0));
            }
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        const auto hit = at(event->position().toPoint());
        // The popup repaints only when the hovered cell changes.
        if (hit != m_hot) {
            m_hot = hit;
            update();
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const auto hit = at(event->position().toPoint());
        // A release in the margin or in a gap between cells picks nothing and leaves the popup
        // open.
        if (hit.first < 0)
            return;
        const int value = m_rows[size_t(hit.first)][size_t(hit.second)];
        close();
        m_picked(value);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(event);
    }

private:
    static QRect cell(int row, int column)
    {
        // Column 2 starts at x = 4 + 34 + 1 = 39, and each cell spans 15 pixels, which leaves
        // 2-pixel gaps between cells.
        return QRect(4 + column * Pitch + 1, 4 + row * Pitch + 1, Swatch + 1, Swatch + 1);
    }

    std::pair<int, int> at(const QPoint &position) const
    {
        for (size_t r = 0; r < m_rows.size(); ++r) {
            for (size_t c = 0; c < m_rows[r].size(); ++c) {
                if (cell(int(r), int(c)).contains(position))
                    return {int(r), int(c)};
            }
        }
        // {-1, -1} means no cell, which is also m_hot's "nothing hovered" state.
        return {-1, -1};
    }

    std::optional<int> m_current;
    std::function<void(int)> m_picked;
    std::vector<std::vector<int>> m_rows;
    std::pair<int, int> m_hot{-1, -1};
};

} // namespace

ColorComboBox::ColorComboBox(Dialogs &dialogs, QWidget *parent) : QWidget(parent), m_dialogs(dialogs)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_dropDown = new QToolButton(this);
    m_dropDown->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_dropDown->setIconSize(QSize(18, 12));
    m_dropDown->setPopupMode(QToolButton::InstantPopup);
    m_dropDown->setArrowType(Qt::NoArrow);
    m_dropDown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_dropDown->setFocusPolicy(Qt::StrongFocus);
    m_dropDown->setStyleSheet(QStringLiteral("QToolButton { text-align: left; }"));
    layout->addWidget(m_dropDown, 1);

    m_more = new QToolButton(this);
    m_more->setText(QStringLiteral("…"));
    m_more->setToolTip(tr("More colors"));
    m_more->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_more);

    setFocusProxy(m_dropDown);
    connect(m_dropDown, &QToolButton::clicked, this, &ColorComboBox::openPalette);
    connect(m_more, &QToolButton::clicked, this, &ColorComboBox::openDialog);
    showValue();
}

void ColorComboBox::setValue(std::optional<int> value)
{
    // Comparing optionals means an empty field and any number differ, so clearing a filled field
    // counts as a change.
    if (value == m_value)
        return;
    m_value = value;
    showValue();
    emit edited();
}

void ColorComboBox::showFieldValue(const QVariant &value)
{
    // A null QVariant becomes an empty field. Loading a field emits no edited signal.
    m_value = value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
    showValue();
}

QVariant ColorComboBox::fieldValue() const
{
    return m_value ? QVariant(*m_value) : QVariant();
}

void ColorComboBox::showValue()
{
    m_dropDown->setIcon(swatchIcon(m_value));
    m_dropDown->setText(valueText(m_value));
}

void ColorComboBox::openPalette()
{
    auto *popup = new PalettePopup(m_value, [this](int value) { setValue(value); }, this);
    // A Qt::Popup is a top-level window, so it is placed in screen coordinates under the
    // drop-down's bottom-left corner.
    QPoint below = m_dropDown->mapToGlobal(QPoint(0, m_dropDown->height()));
    popup->move(below);
    popup->show();
}

void ColorComboBox::openDialog()
{
    // The dialog starts from the current colour, or from white when the field is empty or holds no
    // colour. A cancelled dialog leaves the value unchanged.
    const QColor initial = m_value && isValidColorValue(*m_value) ? colorFromValue(*m_value) : QColor(Qt::white);
    if (const std::optional<QColor> chosen = m_dialogs.chooseColor(initial))
        setValue(valueFromColor(*chosen));
}
