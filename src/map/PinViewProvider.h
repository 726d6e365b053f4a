#pragma once

#include "MapModel.h"

namespace tw {

// Says how each pin of a map is drawn; a map item asks its provider.
class PinViewProvider {
public:
    virtual ~PinViewProvider() = default;
    [[nodiscard]] virtual CustomAnnotationView viewForAnnotation(const CustomAnnotation& a) = 0;
};

} // namespace tw
