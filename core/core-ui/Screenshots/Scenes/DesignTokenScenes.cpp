// A page of token-styled widgets, so a person can look the design over.

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

using CorvaneCoreUI::Appearance;

namespace {

QString css(const CorvaneCoreUI::DynamicColor &color, Appearance appearance)
{
    const QColor resolved = color.qzResolvedCGColor(appearance);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(resolved.red())
        .arg(resolved.green())
        .arg(resolved.blue())
        .arg(resolved.alpha());
}

QLabel *label(const QString &text, const QZTextAtomStyle &style, Appearance appearance)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(css(style.color, appearance)));
    QZUIDesign::bindResolvedFont(label, style.font);
    return label;
}

QHBoxLayout *row(qreal spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(int(spacing));
    return layout;
}

QPushButton *button(const QString &title, const QZUIDesignTokens &tokens, Appearance appearance, bool primary)
{
    const QZAtomicTokens &atom = tokens.atom();
    auto *button = new QPushButton(title);
    button->setMinimumSize(int(tokens.component().button.minimumWidth), int(atom.control.standardHeight));
    const auto &background = primary ? atom.interaction.primaryAction : atom.control.backgroundColor;
    const auto &text = primary ? atom.interaction.onPrimaryAction : atom.text.primary;
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: %3px solid %4;"
                                         " border-radius: %5px; padding: 0 %6px; }")
                              .arg(css(background, appearance), css(text, appearance))
                              .arg(primary ? 0.0 : atom.control.borderWidth)
                              .arg(css(atom.control.borderColor, appearance))
                              .arg(atom.control.cornerRadius)
                              .arg(atom.layout.standard));
    QZUIDesign::bindResolvedFont(button,
                                 atom.text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::medium).font);
    return button;
}

QLineEdit *textInput(const QString &placeholder, const QZUIDesignTokens &tokens, Appearance appearance, bool error)
{
    const QZAtomicTokens::Control &control = tokens.atom().control;
    auto *input = new QLineEdit;
    input->setPlaceholderText(placeholder);
    input->setMinimumSize(int(tokens.component().formControl.minimumTextWidth), int(control.standardHeight));
    input->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: %3px solid %4;"
                                        " border-radius: %5px; padding: 0 %6px; }")
                             .arg(css(control.backgroundColor, appearance), css(tokens.atom().text.primary, appearance))
                             .arg(error ? control.focusedBorderWidth : control.borderWidth)
                             .arg(css(error ? control.errorBorderColor : control.borderColor, appearance))
                             .arg(control.cornerRadius)
                             .arg(tokens.atom().layout.compact));
    QZUIDesign::bindResolvedFont(input, tokens.atom().text.style(QZTextRole::body).font);
    return input;
}

QFrame *card(const QZUIDesignTokens &tokens, Appearance appearance)
{
    const QZAtomicTokens &atom = tokens.atom();
    const QZComponentTokens::ContentPanel::SurfaceStyle &grouped = tokens.component().contentPanel.grouped;
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("card"));
    frame->setStyleSheet(QStringLiteral("#card { background: %1; border: %2px "
                                        "solid %3; border-radius: %4px; }")
                             .arg(css(atom.surface.subtleBackground, appearance))
                             .arg(atom.surface.borderWidth)
                             .arg(css(atom.surface.borderColor, appearance))
                             .arg(grouped.cornerRadius));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(grouped.contentInsets.toMargins());
    layout->setSpacing(int(atom.message.contentSpacing));
    layout->addWidget(label(QStringLiteral("Grouped panel"), atom.message.title, appearance));
    layout->addWidget(label(QStringLiteral("A message block: title and detail, on the subtle "
                                           "surface with the card "
                                           "corner radius and the grouped panel's insets."),
                            atom.message.detail, appearance));
    return frame;
}

std::unique_ptr<QWidget> galleryPage()
{
    const Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens &atom = tokens.atom();
    const QZComponentTokens::Form &form = tokens.component().form;

    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("page"));
    page->setStyleSheet(QStringLiteral("#page { background: %1; }").arg(css(atom.surface.pageBackground, appearance)));
    page->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(int(form.horizontalInset), int(form.verticalInset), int(form.horizontalInset),
                               int(form.verticalInset));
    layout->setSpacing(int(form.rowSpacing));

    layout->addWidget(label(QStringLiteral("Design gallery"), atom.text.style(QZTextRole::display), appearance));

    auto *tones = row(atom.layout.standard);
    const std::pair<QZTextTone, QString> toneNames[] = {{QZTextTone::primary, QStringLiteral("Primary")},
                                                        {QZTextTone::secondary, QStringLiteral("Secondary")},
                                                        {QZTextTone::muted, QStringLiteral("Muted")},
                                                        {QZTextTone::accent, QStringLiteral("Accent")}};
    for (const auto &[tone, name] : toneNames)
        tones->addWidget(label(name, atom.text.style(QZTextRole::body, tone), appearance));
    tones->addStretch();
    layout->addLayout(tones);

    auto *statuses = row(atom.layout.standard);
    const std::pair<QZTextStatusTone, QString> statusNames[] = {
        {QZTextStatusTone::info, QStringLiteral("Info")},
        {QZTextStatusTone::success, QStringLiteral("Success")},
        {QZTextStatusTone::warning, QStringLiteral("Warning")},
        {QZTextStatusTone::destructive, QStringLiteral("Destructive")}};
    for (const auto &[status, name] : statusNames)
        statuses->addWidget(
            label(name, atom.text.statusStyle(QZTextRole::caption, status, QZTextEmphasis::strong), appearance));
    statuses->addStretch();
    layout->addLayout(statuses);

    layout->addWidget(label(QStringLiteral("monospaced caption 0123456789"),
                            atom.text.style(QZTextRole::caption, QZTextTone::secondary, QZTextEmphasis::standard,
                                            QZTextVariant::monospaced),
                            appearance));

    auto *buttons = row(tokens.component().actionFooterSpacing);
    buttons->addWidget(button(QStringLiteral("Apply"), tokens, appearance, true));
    buttons->addWidget(button(QStringLiteral("Cancel"), tokens, appearance, false));
    buttons->addStretch();
    layout->addLayout(buttons);

    auto *inputs = row(tokens.component().formControl.controlSpacing);
    inputs->addWidget(textInput(QStringLiteral("Profile name"), tokens, appearance, false));
    inputs->addWidget(textInput(QStringLiteral("Invalid value"), tokens, appearance, true));
    layout->addLayout(inputs);

    layout->addWidget(card(tokens, appearance));
    layout->addStretch();
    page->setFixedWidth(int(form.preferredContentWidth));
    return page;
}

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("design-tokens"), galleryPage},
}};

} // namespace
