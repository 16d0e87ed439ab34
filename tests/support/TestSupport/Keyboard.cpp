#include "Keyboard.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The key a keyboard sends for a character; characters without a key of their own come as text alone, as an input
// method delivers them.
Qt::Key keyFor(QChar character)
{
    if (character == u'\n')
        return Qt::Key_Return;
    if (character == u'\t')
        return Qt::Key_Tab;
    if (character.unicode() < 0x80)
        return QTest::asciiToKey(char(character.unicode()));
    const QChar upper = character.toUpper();
    if (upper.unicode() <= 0xff)
        return Qt::Key(upper.unicode());
    return Qt::Key_unknown;
}

// The window the platform sends keys to; where a test made a window active without the platform (as the offscreen one
// may), the application's active window.
QWindow *focusWindow()
{
    QWindow *window = QGuiApplication::focusWindow();
    if (!window && QApplication::activeWindow())
        window = QApplication::activeWindow()->windowHandle();
    EXPECT_NE(window, nullptr) << "no window has the focus";
    return window;
}

void deliver(QWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QPointer<QWindow> alive(window);
    qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::processEvents();
    // The key may have closed its window; a person's release then goes to the one that has the focus now.
    QWindow *releaseWindow = alive ? alive.data() : QGuiApplication::focusWindow();
    if (releaseWindow)
        qt_handleKeyEvent(releaseWindow, QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::processEvents();
}

} // namespace

namespace BerthixKeyboard {

QString describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString name = QString::fromLatin1(widget->metaObject()->className());
    // The kit's views often carry no meta-object of their own: their name and their parent's tell them apart.
    for (const QWidget *view = widget; view; view = view->parentWidget()) {
        if (!view->objectName().isEmpty()) {
            name += QStringLiteral(" in ") + view->objectName();
            break;
        }
    }
    return name;
}

bool typeText(const QString &text)
{
    const QPointer<QWidget> typingInto = QApplication::focusWidget();
    if (!typingInto) {
        ADD_FAILURE() << "nothing has the focus to type \"" << text.toStdString() << "\" into";
        return false;
    }
    for (qsizetype index = 0; index < text.size(); ++index) {
        QString character(text.at(index));
        // A character beyond the basic plane is one key's text, not two.
        if (text.at(index).isHighSurrogate() && index + 1 < text.size())
            character += text.at(++index);
        QWindow *window = focusWindow();
        if (!window)
            return false;
        const QChar first = character.at(0);
        const Qt::KeyboardModifiers modifiers =
            first.isLetter() && first.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        deliver(window, character.size() == 1 ? keyFor(first) : Qt::Key_unknown, modifiers, character);
        QWidget *focus = QApplication::focusWidget();
        if (focus != typingInto) {
            ADD_FAILURE() << "typing \"" << text.left(index + 1).toStdString() << "\" moved the focus from "
                          << describe(typingInto).toStdString() << " to " << describe(focus).toStdString();
            return false;
        }
    }
    return true;
}

bool typeInto(QWidget *field, const QString &text)
{
    clickAt(field);
    if (QApplication::focusWidget() != field) {
        ADD_FAILURE() << "a click on " << describe(field).toStdString() << " left the focus on "
                      << describe(QApplication::focusWidget()).toStdString();
        return false;
    }
    return typeText(text);
}

QWidget *pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Shift+Tab reaches a window as the back-tab key, as the platform's keyboard maps it.
    if (key == Qt::Key_Tab && modifiers.testFlag(Qt::ShiftModifier))
        key = Qt::Key_Backtab;
    if (QWindow *window = focusWindow()) {
        const char ascii = QTest::keyToAscii(key);
        QString text;
        if (ascii && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            text = QString(QChar::fromLatin1(ascii));
        deliver(window, key, modifiers, text);
    }
    return QApplication::focusWidget();
}

bool activateWindow(QWidget *window)
{
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

void clickAt(QWidget *target)
{
    ASSERT_NE(target, nullptr);
    QWidget *window = target->window();
    ASSERT_NE(window->windowHandle(), nullptr) << "the window of " << describe(target).toStdString() << " is not shown";
    // A person sees the window laid out, and scrolls what they want to click into view first.
    QCoreApplication::processEvents();
    for (QWidget *ancestor = target->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *scrollArea = qobject_cast<QScrollArea *>(ancestor))
            scrollArea->ensureWidgetVisible(target);
    }
    QCoreApplication::processEvents();
    const QPoint point = target->mapTo(window, target->rect().center());
    ASSERT_TRUE(window->rect().contains(point)) << describe(target).toStdString() << " is outside its window";
    // What a person aims at must be what is under the pointer there, not something over it or sliding past.
    QWidget *under = window->childAt(point);
    ASSERT_TRUE(under == target || target->isAncestorOf(under))
        << describe(under).toStdString() << " is where " << describe(target).toStdString() << " should be";
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(window, point));
    QCoreApplication::processEvents();
}

} // namespace BerthixKeyboard
