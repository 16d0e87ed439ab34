#pragma once

#include <QApplication>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Design/SystemFonts.h>

#include <gtest/gtest.h>

namespace CoreUITesting {

// Widget tests of the kit: a live design of the system tokens over a text-size centre of their own, the light
// appearance, and the application font pinned to Inter, so metrics never depend on the machine's other fonts.
class KitWidgetTest : public ::testing::Test
{
protected:
    KitWidgetTest()
    {
        CorvaneCoreUI::setApplicationAppearance(*qApp, CorvaneCoreUI::Appearance::light);
        QApplication::setFont(CorvaneCoreUI::systemFont(13, QFont::Normal));
    }
    ~KitWidgetTest() override { CorvaneCoreUI::setApplicationAppearance(*qApp, CorvaneCoreUI::Appearance::light); }

    static QColor resolved(const CorvaneCoreUI::DynamicColor &color,
                           CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::Appearance::light)
    {
        return color.qzResolvedCGColor(appearance);
    }

    QZTextSizeCenter textSize{std::make_shared<BaseDefaults::InMemoryUserDefaults>()};
    CorvaneCoreUI::ScopedCoreUIDesign design{QZUIDesignTokens::system(), textSize};
    const QZAtomicTokens::Control control = QZUIDesignTokens::system().atom().control;
};

} // namespace CoreUITesting
