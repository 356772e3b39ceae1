#include "ribbon.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>

#include <cstdlib>

namespace {

constexpr int ButtonWidth = 64;

// Captions of two words or more that would make the button wider than the others go on two
// lines, split at the blank nearest the middle, as large ribbon buttons usually show them.
QString wrappedCaption(const QString &caption)
{
    int best = -1;
    for (int i = caption.indexOf(u' '); i >= 0; i = caption.indexOf(u' ', i + 1)) {
        if (best < 0 || std::abs(i - caption.size() / 2) < std::abs(best - caption.size() / 2))
            best = i;
    }
    if (best < 0)
        return caption;
    return caption.left(best) + u'\n' + caption.mid(best + 1);
}

// A large button whose caption is always drawn whole. The ribbon's style sheet gives the
// buttons their font only when they are polished, so the caption is laid out again whenever
// the font or the style changes, and the button never becomes narrower than its caption: the
// style would elide it. The ribbon shows no tool tips: its buttons carry their captions.
class LargeButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    void setCaption(const QString &caption)
    {
        m_caption = caption;
        layOutCaption();
    }

    // The size hint leaves a blank's width of air on either side of the caption; the minimum
    // is what the style needs around the widest line, so the caption is still drawn whole.
    QSize minimumSizeHint() const override
    {
        ensurePolished();
        QStyleOptionToolButton option;
        initStyleOption(&option);
        int widest = iconSize().width();
        for (const QString &line : text().split(u'\n'))
            widest = std::max(widest, fontMetrics().horizontalAdvance(line));
        const QSize needed = style()->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(widest, 0), this);
        return QSize(std::max(ButtonWidth, needed.width()), sizeHint().height());
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip)
            return true;
        const bool result = QToolButton::event(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            layOutCaption();
        return result;
    }

private:
    void showText(const QString &text)
    {
        // A button with an action shows the action's icon text, and takes it again whenever
        // the action changes; the action belongs to this one button.
        if (QAction *action = defaultAction())
            action->setIconText(text);
        else
            setText(text);
    }

    void layOutCaption()
    {
        if (m_caption.isEmpty() || m_laying)
            return;
        m_laying = true;
        showText(m_caption);
        if (sizeHint().width() > ButtonWidth)
            showText(wrappedCaption(m_caption));
        updateGeometry();
        m_laying = false;
    }

    QString m_caption;
    bool m_laying = false;
};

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
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_buttons->addWidget(button);
    return button;
}

QToolButton *Ribbon::Group::addButton(const QString &name, QAction *action)
{
    auto *button = static_cast<LargeButton *>(newButton(name));
    button->setDefaultAction(action);
    button->setCaption(action->text());
    return button;
}

QToolButton *Ribbon::Group::addButton(const QString &name, const QString &caption, const QIcon &icon)
{
    auto *button = static_cast<LargeButton *>(newButton(name));
    button->setIcon(icon);
    button->setCaption(caption);
    return button;
}
