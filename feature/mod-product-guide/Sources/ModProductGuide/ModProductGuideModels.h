#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

struct ModProductGuidePrinciple
{
    QString title;
    QString body;
    bool operator==(const ModProductGuidePrinciple &) const = default;
};

struct ModProductGuideStep
{
    QString title;
    QString body;
    QString systemSymbolName;
    bool operator==(const ModProductGuideStep &) const = default;
};

struct ModProductGuideBoundary
{
    QString text;
    bool operator==(const ModProductGuideBoundary &) const = default;
};

struct ModProductGuideBoundaries
{
    QString title;
    QList<ModProductGuideBoundary> items;
    bool operator==(const ModProductGuideBoundaries &) const = default;
};

struct ModProductGuideUpdateNote
{
    QString title;
    QString body;
    bool operator==(const ModProductGuideUpdateNote &) const = default;
};

// Everything the guide shows; the host makes it in the language of the moment.
struct ModProductGuideContent
{
    QString title;
    std::optional<QString> subtitle;
    ModProductGuidePrinciple principle;
    QString stepsTitle;
    QList<ModProductGuideStep> steps;
    ModProductGuideBoundaries boundaries;
    ModProductGuideUpdateNote updateNote;
    bool operator==(const ModProductGuideContent &) const = default;
};

class ModProductGuideConfiguration
{
public:
    // A blank page id stops the program. The content provider is asked at
    // creation and after every language change; the custom view factory once, at
    // creation.
    ModProductGuideConfiguration(QString pageID, std::function<ModProductGuideContent()> contentProvider,
                                 std::function<QWidget *()> customContentViewFactory = {});

    QString pageID;
    std::function<ModProductGuideContent()> contentProvider;
    std::function<QWidget *()> customContentViewFactory;
};
