/*
 * Lays out form rows. A labelled row uses a custom layout that places a fixed-width caption beside
 * a value view and lines them up by top, centre or first text baseline. A content row wraps any
 * view in insets. The layout derives one Placement from the inner width for both height queries
 * and final geometry, so the measured height and the placed frames always agree. firstBaseline
 * supplies the offsets the baseline alignment compares.
 */
#include "FormRows.h"

#include <QLabel>
#include <QVBoxLayout>

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>

namespace QZFormRowGeometry {

int firstBaseline(const QWidget &view, int height)
{
    const QFontMetrics metrics = view.fontMetrics();
    // Labels that align to the top, wrap, or are text labels start their text at the top margin.
    // Any other view gets one centred line: with height 30, a font height of 16 and an ascent of
    // 12, the result is 7 + 12 = 19.
    if (const auto *label = qobject_cast<const QLabel *>(&view)) {
        if (label->alignment() & Qt::AlignTop || label->wordWrap() || dynamic_cast<const QZTextLabel *>(label))
            return label->contentsMargins().top() + metrics.ascent();
    }
    return (height - metrics.height()) / 2 + metrics.ascent();
}

} // namespace QZFormRowGeometry

namespace {

// Title at a fixed width and the value beside it, `spacing` apart. Qt has no first-baseline alignment, so the row
// lowers whichever of the two starts higher until their first baselines meet.
class LabeledValueLayout final : public QLayout
{
public:
    LabeledValueLayout(QZTextLabel *title, QWidget *value, int titleWidth, int spacing, QZFormRowAlignment alignment,
                       const QMargins &insets, QWidget *parent)
        : QLayout(parent)
        , m_titleWidth(titleWidth)
        , m_alignment(alignment)
    {
        setSpacing(spacing);
        setContentsMargins(insets);
        // addChildWidget gives both widgets to the layout's parent widget. The two items are owned
        // here and deleted in the destructor.
        addChildWidget(title);
        addChildWidget(value);
        m_title = new QWidgetItem(title);
        m_value = new QWidgetItem(value);
    }
    ~LabeledValueLayout() override
    {
        delete m_title;
        delete m_value;
    }

    // Only the title and value items ever take part. Anything else added is deleted, and takeAt
    // never releases an item.
    void addItem(QLayoutItem *item) override { delete item; }
    QLayoutItem *itemAt(int index) const override { return index == 0 ? m_title : index == 1 ? m_value : nullptr; }
    QLayoutItem *takeAt(int) override { return nullptr; }
    int count() const override { return 2; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QMargins margins = contentsMargins();
        const Placement placement = place(width - margins.left() - margins.right());
        return placement.height + margins.top() + margins.bottom();
    }
    QSize sizeHint() const override
    {
        // The preferred width is the caption, the gap, the value's own hint and the margins. The
        // height is then asked for at that width, since the value may wrap.
        const int width = m_titleWidth + spacing() + m_value->sizeHint().width() + contentsMargins().left()
                          + contentsMargins().right();
        return {width, heightForWidth(width)};
    }
    QSize minimumSize() const override
    {
        const int width = m_titleWidth + spacing() + m_value->minimumSize().width() + contentsMargins().left()
                          + contentsMargins().right();
        return {width, heightForWidth(width)};
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        const QRect inner = rect.marginsRemoved(contentsMargins());
        const Placement placement = place(inner.width());
        m_title->setGeometry(
            QRect(inner.left(), inner.top() + placement.titleTop, m_titleWidth, placement.titleHeight));
        m_value->setGeometry(QRect(inner.left() + m_titleWidth + spacing(), inner.top() + placement.valueTop,
                                   placement.valueWidth, placement.valueHeight));
    }

private:
    struct Placement
    {
        int titleTop = 0;
        int titleHeight = 0;
        int valueTop = 0;
        int valueWidth = 0;
        int valueHeight = 0;
        int height = 0;
    };

    static int heightAt(const QLayoutItem *item, int width)
    {
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }

    Placement place(int width) const
    {
        Placement placement;
        // The value takes what is left after the caption and the gap, and never less than 0. For
        // example, 400 minus 155 minus 12 gives 233.
        placement.valueWidth = qMax(0, width - m_titleWidth - spacing());
        placement.titleHeight = heightAt(m_title, m_titleWidth);
        placement.valueHeight = heightAt(m_value, placement.valueWidth);
        switch (m_alignment) {
        case QZFormRowAlignment::top:
            break;
        case QZFormRowAlignment::center: {
            const int height = qMax(placement.titleHeight, placement.valueHeight);
            // Centring lines up the two middles. For example, a title 20 high and a value 32 high
            // give a title top of 6 and a value top of 0.
            placement.titleTop = (height - placement.titleHeight) / 2;
            placement.valueTop = (height - placement.valueHeight) / 2;
            break;
        }
        case QZFormRowAlignment::firstBaseline: {
            const int title = QZFormRowGeometry::firstBaseline(*m_title->widget(), placement.titleHeight);
            const int value = QZFormRowGeometry::firstBaseline(*m_value->widget(), placement.valueHeight);
            // Only the view whose baseline is higher moves down. For example, a title baseline of
            // 14 and a value baseline of 19 lower the title by 5 and leave the value at 0.
            placement.titleTop = qMax(0, value - title);
            placement.valueTop = qMax(0, title - value);
            break;
        }
        }
        // The row ends at whichever of the two shifted views reaches lower.
        placement.height = qMax(placement.titleTop + placement.titleHeight, placement.valueTop + placement.valueHeight);
        return placement;
    }

    QLayoutItem *m_title;
    QLayoutItem *m_value;
    int m_titleWidth;
    QZFormRowAlignment m_alignment;
};

} // namespace

QZFormLabeledValueRow::QZFormLabeledValueRow(const QString &title, QWidget *valueView, qreal titleWidth,
                                             QZFormRowAlignment alignment)
    : m_valueView(valueView)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::Form form = tokens.component().form;
    m_titleLabel = new QZTextLabel(
        QString(), tokens.atom().text.style(QZTextRole::caption, QZTextTone::secondary, QZTextEmphasis::medium),
        Qt::AlignLeading, 2);
    // Constructed with this row as its parent, the layout installs itself on the row. The width
    // and spacing are rounded to whole pixels.
    new LabeledValueLayout(m_titleLabel, valueView, qRound(titleWidth), qRound(form.rowSpacing), alignment,
                           form.rowInsets.toMargins(), this);
    updateTitle(title);
}

void QZFormLabeledValueRow::updateTitle(const QString &title)
{
    m_titleLabel->setText(title);
    // The row's accessible name is the caption alone, not the value.
    setAccessibleName(title);
}

QZFormContentRow::QZFormContentRow(QWidget *content, const std::optional<QMarginsF> &insets)
{
    auto *layout = new QVBoxLayout(this);
    // Given insets win; otherwise the current design's form row insets are used. Both are rounded
    // to whole pixels.
    layout->setContentsMargins(insets.value_or(QZUIDesign::current().component().form.rowInsets).toMargins());
    layout->addWidget(content);
}
