#pragma once
// The plug-in's parameters as a CLAP host sees them: ID = index, plain values, the range and default of
// the parameter, automatable unless the plug-in says otherwise, stepped where the parameter has steps.
#include "clap/Params.h"
#include "framework/IParam.h"

void describeParam(const IParam& param, uint32_t id, clap::ParamInfo& info);

// The value with the parameter's display precision, then its label ("85.00 %"); false when it does not
// fit into `capacity` bytes.
bool paramValueText(const IParam& param, double value, char* text, uint32_t capacity);
// The number at the start of `text` (a label after it is ignored), kept within the range; false when
// there is none.
bool paramTextValue(const IParam& param, const char* text, double& value);
