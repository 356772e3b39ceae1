/*
 * Builds a framed panel whose vertical layout stacks a caption line (a bold label, a stretch, then
 * any buttons added later) above a box of items that runs as a row or a column. Both inner layouts
 * are made once, in the constructor, and kept as members: callers fill items() and append caption
 * buttons afterwards.
 */
#include "layoutgroup.h"

#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>

LayoutGroup::LayoutGroup(const QString &caption, Direction direction, QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 2, 6, 5);
    outer->setSpacing(2);

    m_captionLine = new QHBoxLayout;
    m_captionLine->setSpacing(4);
    m_caption = new QLabel(caption, this);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_captionLine->addWidget(m_caption);
    // The stretch sits after the label, so buttons that addCaptionButton appends later land at the
    // right end of the line.
    m_captionLine->addStretch(1);
    outer->addLayout(m_captionLine);

    m_items = new QBoxLayout(direction == Direction::Row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_items->setSpacing(0);
    m_items->setContentsMargins(0, 0, 0, 0);
    // Stretch factor 1 gives the items all the extra height, while the caption line keeps its
    // natural height.
    outer->addLayout(m_items, 1);
}

QString LayoutGroup::caption() const
{
    return m_caption->text();
}

QToolButton *LayoutGroup::addCaptionButton(const QIcon &icon, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(toolTip);
    // A fixed 20 x 20 box around the 16 x 16 icon keeps every caption button the same size.
    button->setFixedSize(20, 20);
    m_captionLine->addWidget(button);
    return button;
}
