#pragma once

#include <QFrame>
#include <QString>

class QAction;
class QHBoxLayout;
class QIcon;
class QToolButton;

// The command bar across the top of the window: captioned groups of large buttons, each a
// 32 x 32 glyph above its caption (a long caption on two lines), never narrower than its
// caption. It never takes the keyboard focus and shows no tool tips. Disabling the ribbon
// disables every button in it.
class Ribbon : public QFrame
{
    Q_OBJECT

public:
    explicit Ribbon(QWidget *parent = nullptr);

    class Group;
    Group *addGroup(const QString &caption);
};

class Ribbon::Group : public QFrame
{
    Q_OBJECT

public:
    Group(const QString &caption, QWidget *parent);

    QString caption() const { return m_caption; }
    // A button that shows the action's caption, glyph and enabled state and triggers it.
    QToolButton *addButton(const QString &name, QAction *action);
    // A plain button with its own caption and glyph.
    QToolButton *addButton(const QString &name, const QString &caption, const QIcon &icon);

private:
    QToolButton *newButton(const QString &name);

    QString m_caption;
    QHBoxLayout *m_buttons;
};
