#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;

// A row with an optional leading view at the leading edge and a group of buttons at the trailing edge, the first
// button leftmost. It never changes after creation: owners keep their buttons to enable, retitle or hide them.
class QZActionFooterView final : public QWidget
{
public:
    explicit QZActionFooterView(QList<QAbstractButton *> buttons, QWidget *leadingView = nullptr,
                                QWidget *parent = nullptr);

    const QList<QAbstractButton *> &buttons() const { return m_buttons; }

private:
    QList<QAbstractButton *> m_buttons;
};
