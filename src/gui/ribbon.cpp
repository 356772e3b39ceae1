/*
 * Builds a ribbon bar: a fixed-height row of captioned groups, each a row of large icon-over-text
 * buttons above a small centred caption. Groups are inserted before a trailing stretch, so they
 * pack to the left in the order they are added. A button takes either a QAction, whose icon text
 * becomes the wrapped caption, or a plain caption and icon. A caption wider than the minimum
 * button width is split once onto two lines.
 */
#include "ribbon.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QToolButton>

#include <cstdlib>

namespace {

// The ribbon shows no tool tips: its buttons carry their captions.
class LargeButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip)
            return true;
        return QToolButton::event(event);
    }
};

// Captions of two words or more that are wider than the glyph column go on two lines, split
// at the blank nearest the middle, as large ribbon buttons usually show them.
QString wrappedCaption(const QString &caption, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(caption) <= width)
        return caption;
    // The blank nearest the middle wins, and on a tie the earlier one stays, since only a strictly
    // smaller distance replaces it. For "Save As Copy" (size 12, middle 6) the blanks at 4 and 7
    // lie 2 and 1 away, giving "Save As" over "Copy".
    int best = -1;
    for (int i = caption.indexOf(u' '); i >= 0; i = caption.indexOf(u' ', i + 1)) {
        if (best < 0 || std::abs(i - caption.size() / 2) < std::abs(best - caption.size() / 2))
            best = i;
    }
    // A single word stays on one line even when it is too wide.
    if (best < 0)
        return caption;
    return caption.left(best) + u'\n' + caption.mid(best + 1);
}

constexpr int ButtonWidth = 64;

} // namespace

Ribbon::Ribbon(QWidget *parent) : QFrame(parent)
{
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 1);
    layout->setSpacing(0);
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

Ribbon::Group *Ribbon::addGroup(const QString &caption)
{
    auto *group = new Group(caption, this);
    auto *row = static_cast<QHBoxLayout *>(layout());
    // The stretch added in the constructor is always the last item, so inserting at count() - 1
    // keeps each new group after the others and ahead of it.
    row->insertWidget(row->count() - 1, group);
    return group;
}

Ribbon::Group::Group(const QString &caption, QWidget *parent) : QFrame(parent), m_caption(caption)
{
    setObjectName(QStringLiteral("RibbonGroup"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 1, 4, 1);
    column->setSpacing(0);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(2);
    // The button row takes the column's stretch, so the caption label keeps its natural height at
    // the bottom.
    column->addLayout(m_buttons, 1);
    auto *label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("RibbonGroupCaption"));
    label->setAlignment(Qt::AlignCenter);
    QFont small = label->font();
    small.setPixelSize(11);
    label->setFont(small);
    column->addWidget(label);
}

QToolButton *Ribbon::Group::newButton(const QString &name)
{
    auto *button = new LargeButton(this);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumWidth(ButtonWidth);
    // Expanding vertically lets each button fill the group's height, while ButtonWidth is only a
    // lower bound on its width.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_buttons->addWidget(button);
    return button;
}

QToolButton *Ribbon::Group::addButton(const QString &name, QAction *action)
{
    QToolButton *button = newButton(name);
    // The wrapped caption goes into the icon text, so the action's own text is left unchanged for
    // the other places that show it.
    action->setIconText(wrappedCaption(action->text(), button->fontMetrics(), ButtonWidth));
    button->setDefaultAction(action);
    return button;
}

QToolButton *Ribbon::Group::addButton(const QString &name, const QString &caption, const QIcon &icon)
{
    QToolButton *button = newButton(name);
    button->setText(wrappedCaption(caption, button->fontMetrics(), ButtonWidth));
    button->setIcon(icon);
    return button;
}
