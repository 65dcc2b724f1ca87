#include "SampleFileChoice.h"

void chooseSampleFileFrom(IGraphics*, const WideString&, SampleFileChosen done) {
    done(std::nullopt);
}
