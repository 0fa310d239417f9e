#include "capture/SelectedTextContext.h"

#include "capture/SelectionCapture.h"

const SelectedTextContext& SelectedTextContext::defaultValue()
{
    static const SelectedTextContext value;
    return value;
}

QFuture<std::optional<SelectedTextContext>> SelectedTextContext::capture(std::optional<bool> selectedTextHint)
{
    return SelectionCapture::shared().capture(selectedTextHint);
}

QString SelectedTextContext::frontmostBundleIdentifier()
{
    return SelectionCapture::shared().frontmostBundleIdentifier();
}
