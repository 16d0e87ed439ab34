/*
 * Builds the guide's vertical column: the principle panel, the numbered steps section, an optional
 * custom-content slot, the boundaries section and the update note. The constructor makes the two
 * fixed panels and the slot, then calls update. The first run of rebuildContent appends everything
 * in column order. Later updates re-text the fixed panels in place but build fresh steps and
 * boundaries sections, and swap each one into its predecessor's position. The view's own
 * accessible name is its non-empty title and subtitle joined by ". ".
 */
#include "ModProductGuideView.h"

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/ContentPanelView.h>
#include <CoreUI/Content/SettingsRowView.h>
#include <CoreUI/Content/SettingsSectionView.h>
#include <CoreUI/Content/StatusLineView.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Symbols/SymbolTable.h>

using CorvaneCoreUI::StackLayout;

namespace {

// Gives view a vertical stack with no margins that stretches its one child across the full width.
// It is used to wrap a single child so that the child fills its parent.
StackLayout *pinnedLayout(QWidget *view, QWidget *child)
{
    auto *layout = new StackLayout(Qt::Vertical, view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setStackAlignment(StackLayout::Alignment::fill);
    layout->addWidget(child);
    return layout;
}

// Makes an empty label styled from the current design for the given role and tone. The text is set
// later through update.
QZTextLabel *label(QZTextRole role, QZTextTone tone)
{
    return new QZTextLabel(QString(), QZUIDesign::current().atom().text.style(role, tone));
}

// Wraps the rows in a compact section and sets the object name that lookups by name rely on. It
// also exposes the section to accessibility as a group named by its title.
QZSettingsSectionView *section(const QString &title, const std::vector<QZSettingsRowView *> &rows,
                               const char *identifier)
{
    auto *view = new QZSettingsSectionView(title, rows, QZContentPanelStyle::compactPlain);
    view->setObjectName(QString::fromLatin1(identifier));
    QZAccessibility::setRole(view, QAccessible::Grouping);
    view->setAccessibleName(title);
    return view;
}

QZSettingsSectionView *makeStepsSection(const QString &title, const QList<ModProductGuideStep> &steps)
{
    std::vector<QZSettingsRowView *> rows;
    // Object names use the zero-based index and spoken names the one-based one. The first step is
    // named ModProductGuide.Step.0 and read as "1. Step 0. Body 0". An empty step list still
    // yields a section, only with no rows.
    for (qsizetype index = 0; index < steps.size(); ++index) {
        const ModProductGuideStep &step = steps[index];
        auto *row = new QZSettingsRowView(step.title, step.body, step.systemSymbolName);
        row->setObjectName(QStringLiteral("ModProductGuide.Step.%1").arg(index));
        row->setAccessibleName(QStringLiteral("%1. %2. %3").arg(index + 1).arg(step.title, step.body));
        rows.push_back(row);
    }
    return section(title, rows, "ModProductGuide.StepsSection");
}

QZSettingsSectionView *makeBoundariesSection(const ModProductGuideBoundaries &boundaries)
{
    std::vector<QZSettingsRowView *> rows;
    for (qsizetype index = 0; index < boundaries.items.size(); ++index) {
        // Boundary rows have no detail text and always carry the minus-circle symbol.
        auto *row = new QZSettingsRowView(boundaries.items[index].text, QString(), QZSymbolName(u"minus.circle"));
        row->setObjectName(QStringLiteral("ModProductGuide.Boundary.%1").arg(index));
        rows.push_back(row);
    }
    return section(boundaries.title, rows, "ModProductGuide.BoundariesSection");
}

} // namespace

namespace ModProductGuideViews {

// The guiding principle: an informational status line over its explanation, on
// an elevated panel.
class PrinciplePanelView final : public QWidget
{
public:
    // The status line keeps the info tone both here and on every update.
    PrinciplePanelView()
        : m_statusLine(new QZStatusLineView(QString(), QZStatusTone::info))
        , m_bodyLabel(label(QZTextRole::body, QZTextTone::secondary))
    {
        setObjectName(QStringLiteral("ModProductGuide.Principle"));
        QZAccessibility::setRole(this, QAccessible::Grouping);
        pinnedLayout(this, new QZContentPanelView({m_statusLine, m_bodyLabel}, QZContentPanelStyle::elevated));
    }

    void update(const QString &title, const QString &body)
    {
        m_statusLine->update(title, QZStatusTone::info);
        m_bodyLabel->setText(body);
        // The spoken name joins title and body, so "Principle" and "Why" give "Principle. Why".
        setAccessibleName(title + QStringLiteral(". ") + body);
    }

private:
    QZStatusLineView *m_statusLine;
    QZTextLabel *m_bodyLabel;
};

// What changes with updates: a title over its body, on an elevated panel.
class UpdateNoteView final : public QWidget
{
public:
    UpdateNoteView()
        : m_titleLabel(label(QZTextRole::title, QZTextTone::primary))
        , m_bodyLabel(label(QZTextRole::body, QZTextTone::secondary))
    {
        setObjectName(QStringLiteral("ModProductGuide.UpdateNote"));
        m_titleLabel->setObjectName(QStringLiteral("ModProductGuide.UpdateNote.Title"));
        m_bodyLabel->setObjectName(QStringLiteral("ModProductGuide.UpdateNote.Body"));
        QZAccessibility::setRole(this, QAccessible::Grouping);
        pinnedLayout(this, new QZContentPanelView({m_titleLabel, m_bodyLabel}, QZContentPanelStyle::elevated));
    }

    void update(const QString &title, const QString &body)
    {
        m_titleLabel->setText(title);
        m_bodyLabel->setText(body);
        // The spoken name is built the same way as the principle panel's: title, ". ", body.
        setAccessibleName(title + QStringLiteral(". ") + body);
    }

private:
    QZTextLabel *m_titleLabel;
    QZTextLabel *m_bodyLabel;
};

} // namespace ModProductGuideViews

ModProductGuideView::ModProductGuideView(const ModProductGuideContent &content, QWidget *customContentView)
    : m_principlePanel(new ModProductGuideViews::PrinciplePanelView)
    , m_updateNote(new ModProductGuideViews::UpdateNoteView)
{
    // The slot is created only for an accepted custom view. A null view leaves m_customContentSlot
    // null, and rebuildContent then leaves it out of the column.
    if (customContentView) {
        m_customContentSlot = new QWidget;
        m_customContentSlot->setObjectName(QStringLiteral("ModProductGuide.CustomContentSlot"));
        QZAccessibility::setRole(m_customContentSlot, QAccessible::Grouping);
        pinnedLayout(m_customContentSlot, customContentView);
    }
    m_stack = new StackLayout(Qt::Vertical, this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setStackAlignment(StackLayout::Alignment::fill);
    // The spacing between column entries comes from the current design's form content spacing,
    // rounded to whole pixels.
    m_stack->setSpacing(qRound(QZUIDesign::current().component().form.contentSpacing));
    setObjectName(QStringLiteral("ModProductGuide.Content"));
    QZAccessibility::setRole(this, QAccessible::Grouping);
    // update has to run last, because its first rebuild appends into m_stack.
    update(content);
}

ModProductGuideView::~ModProductGuideView() = default;

void ModProductGuideView::update(const ModProductGuideContent &content)
{
    m_principlePanel->update(content.principle.title, content.principle.body);
    m_updateNote->update(content.updateNote.title, content.updateNote.body);
    rebuildContent(content);
    QStringList spoken;
    // The subtitle is optional, and empty strings are skipped as well. Title "Guide" with subtitle
    // "" gives "Guide", not "Guide. ", and an empty title with subtitle "Sub" gives "Sub".
    for (const std::optional<QString> &part : {std::optional<QString>(content.title), content.subtitle}) {
        if (part && !part->isEmpty())
            spoken.append(*part);
    }
    setAccessibleName(spoken.join(QStringLiteral(". ")));
}

void ModProductGuideView::rebuildContent(const ModProductGuideContent &content)
{
    // Both sections are built anew on every call, even when only their text has changed.
    QZSettingsSectionView *steps = makeStepsSection(content.stepsTitle, content.steps);
    QZSettingsSectionView *boundaries = makeBoundariesSection(content.boundaries);
    // On the first call there are no sections yet, so the whole column is appended in order. Later
    // calls swap the two sections in place, leaving the panels and the slot untouched.
    if (!m_stepsSection || !m_boundariesSection) {
        m_stack->addWidget(m_principlePanel);
        m_stack->addWidget(steps);
        if (m_customContentSlot)
            m_stack->addWidget(m_customContentSlot);
        m_stack->addWidget(boundaries);
        m_stack->addWidget(m_updateNote);
    } else {
        replaceArrangedView(m_stepsSection, steps);
        replaceArrangedView(m_boundariesSection, boundaries);
    }
    // From here the QPointers track the new sections. replaceArrangedView has deleted the old
    // ones.
    m_stepsSection = steps;
    m_boundariesSection = boundaries;
}

void ModProductGuideView::replaceArrangedView(QWidget *old, QWidget *replacement)
{
    // Returns without changing the stack when old is not one of its arranged views.
    if (m_stack->indexOf(old) < 0)
        return;
    // The stack appends only: take every view out and put them back with the
    // replacement in the old one's place.
    std::vector<QWidget *> views;
    while (QLayoutItem *item = m_stack->takeAt(0)) {
        // Order is kept. In [principle, steps, slot, boundaries, note], replacing steps puts the
        // new section back at position 1.
        views.push_back(item->widget() == old ? replacement : item->widget());
        delete item;
    }
    // old is deleted only after it has left the layout, so the layout never holds a dangling item.
    delete old;
    for (QWidget *view : views)
        m_stack->addWidget(view);
}
