#pragma once

#include <QString>

#include <optional>
#include <vector>

class QObject;
class QWidget;

// How the kit tells assistive technology that something changed. Qt 6.4 has no announcements, so they go nowhere but
// to a recording; notifications are passed on as the accessibility events AT-SPI carries. A test records what was
// posted while a `Recording` lives. Main thread only.
namespace QZAccessibilityBridge {

enum class Notification { titleChanged, valueChanged, layoutChanged, checkedChanged };
// How urgently an announcement should interrupt, numbered as assistive technology's low, medium and high priorities.
enum class AnnouncementPriority { low = 10, medium = 50, high = 90 };

struct Record
{
    const QObject *source = nullptr;
    // A notification, or an announcement when empty.
    std::optional<Notification> notification;
    QString announcement;
    AnnouncementPriority priority = AnnouncementPriority::medium;
    // The item of an item group the notification is about; −1 for the source itself.
    int item = -1;
    bool operator==(const Record &) const = default;
};

void post(QWidget *source, Notification notification);
// Tells that the item at `item` of the item group `source` (QZAccessibility::setItemGroup) was checked or unchecked;
// nothing for an item the group doesn't have.
void postItemCheckedChange(QWidget *source, int item);
void announce(QWidget *source, const QString &text, AnnouncementPriority priority = AnnouncementPriority::medium);

// Whether the view is in a window that exists on the screen's side (has been created), which is where the kit's views
// post notifications from; a view that never reached a window changes silently.
bool isInWindow(const QWidget *view);

// Keeps what is posted while it lives; one at a time.
class Recording
{
public:
    Recording();
    ~Recording();
    Recording(const Recording &) = delete;
    Recording &operator=(const Recording &) = delete;

    const std::vector<Record> &records() const { return m_records; }
    void clear() { m_records.clear(); }

private:
    friend void record(Record entry);
    std::vector<Record> m_records;
};

} // namespace QZAccessibilityBridge
