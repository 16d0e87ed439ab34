#include "ScenePage.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

namespace CoreUIScenes {

namespace {

// Keeps increased contrast on while the widget that owns it lives.
class IncreasedContrast final : public QObject
{
public:
    IncreasedContrast() { QZDisplayOptions::shared().setIncreaseContrast(true); }
    ~IncreasedContrast() override { QZDisplayOptions::shared().setIncreaseContrast(false); }
};

} // namespace

std::vector<QZScreenshotScene> withIncreasedContrast(std::vector<QZScreenshotScene> scenes)
{
    std::vector<QZScreenshotScene> all;
    for (const QZScreenshotScene &scene : scenes) {
        all.push_back(scene);
        all.push_back({scene.name + QStringLiteral("-increased-contrast"), [build = scene.build] {
                           auto contrast = std::make_unique<IncreasedContrast>();
                           std::unique_ptr<QWidget> widget = build();
                           contrast.release()->setParent(widget.get());
                           return widget;
                       }});
    }
    return all;
}

Surface::Surface(ColorField background, qreal cornerRadius, bool bordered)
    : m_backgroundField(background)
    , m_cornerRadius(cornerRadius)
    , m_bordered(bordered)
{
    QZUIDesign::onRestyle(this, [this] {
        const QZAtomicTokens::Surface surface = QZUIDesign::current().atom().surface;
        const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
        m_background = (surface.*m_backgroundField).qzResolvedCGColor(appearance);
        m_border = surface.borderColor.qzResolvedCGColor(appearance);
        m_borderWidth = m_bordered ? surface.borderWidth : 0;
        update();
    });
}

void Surface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_cornerRadius, m_cornerRadius);
    painter.fillPath(path, m_background);
    if (m_borderWidth > 0)
        painter.strokePath(path, QPen(m_border, m_borderWidth));
}

ScenePage::ScenePage(const QString &title)
    : Surface(&QZAtomicTokens::Surface::pageBackground)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::Form &form = tokens.component().form;
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(int(form.horizontalInset), int(form.verticalInset), int(form.horizontalInset),
                               int(form.verticalInset));
    m_rows->setSpacing(int(form.rowSpacing));
    m_rows->addWidget(new QZTextLabel(title, tokens.atom().text.style(QZTextRole::title), Qt::AlignLeading, 1));
    setFixedWidth(int(form.preferredContentWidth));
}

void ScenePage::addCaption(const QString &text)
{
    const QZTextAtomStyle style =
        QZUIDesign::current().atom().text.style(QZTextRole::caption, QZTextTone::secondary, QZTextEmphasis::strong);
    m_rows->addWidget(new QZTextLabel(text, style, Qt::AlignLeading, 1));
}

void ScenePage::addWidget(QWidget *widget)
{
    m_rows->addWidget(widget);
}

} // namespace CoreUIScenes
