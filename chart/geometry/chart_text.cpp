// Value texts and label texts of the chart.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "chart/core/row_store.h"
#include "chart/geometry/chart_geometry.h"

namespace {

int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void copyText(char* text, const std::string& s) {
  const std::size_t n = s.size() < static_cast<std::size_t>(kChartTextMax) ? s.size() : kChartTextMax;
  std::memcpy(text, s.data(), n);
  text[n] = 0;
}

// Decimal digits of |value| rounded to `digits` significant digits, and the exponent of the
// first digit (value = 0.d1d2... x 10^(exp+1)). Built from the correctly rounded "%e" form and
// rebuilt by hand, so the text does not depend on how a C library writes exponents.
void significantDigits(double value, int digits, std::string* out, int* exponent) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, std::fabs(value));
  out->clear();
  const char* p = buf;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') out->push_back(*p);
  }
  *exponent = *p == 'e' ? std::atoi(p + 1) : 0;
}

}  // namespace

char* FormatChartValue(double value, const ChartRecord* r, char* text) {
  const int digits = clampInt(r->digits, 1, kChartMaxDigits);
  const int decimals = clampInt(r->decimals, 0, kChartMaxDecimals);
  if (std::isnan(value)) {
    copyText(text, "nan");
    return text;
  }
  if (std::isinf(value)) {
    copyText(text, value < 0 ? "-inf" : "inf");
    return text;
  }
  const bool negative = value < 0;
  std::string sig;
  int exponent = 0;
  significantDigits(value, digits, &sig, &exponent);
  const double magnitude = std::fabs(value);
  // Zero is written in fixed notation like any small integer.
  const bool fixed = magnitude == 0 || (magnitude >= 0.1 && exponent + 1 <= digits);
  if (!fixed) {
    // Exponent form: mantissa without trailing zeros, the point kept, two exponent digits at least.
    std::string mantissa = sig.substr(0, 1) + ".";
    std::string rest = sig.substr(1);
    while (!rest.empty() && rest.back() == '0') rest.pop_back();
    mantissa += rest;
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    copyText(text, (negative ? "-" : "") + mantissa + exp);
    return text;
  }
  // Fixed form with exactly the set decimals. The integer part comes from the same fixed
  // conversion as the decimals, so 9.999 rounds to 10.00 rather than gluing 9 to ".00".
  char buf[80];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, magnitude);
  std::string s = buf;
  if (decimals == 0) s += ".";
  if (negative && magnitude != 0) s = "-" + s;
  copyText(text, s);
  return text;
}

void ValueExtentDivisions(const ChartRecord* r, int* above, int* below) {
  const double step = AxisNumber(r, r->description.yAxis.step);
  double a = 0, b = 0;
  if (step != 0) {
    a = AxisNumber(r, r->valueMax) / step;
    b = AxisNumber(r, r->valueMin) / step;
  }
  auto toInt = [](double v) {
    if (!(v > -2e9)) return -2000000000;
    if (!(v < 2e9)) return 2000000000;
    return static_cast<int>(std::trunc(v));
  };
  *above = toInt(a);
  *below = toInt(b);
  if (*above == 0 && *below == 0) *above = r->description.yAxis.count;
}

namespace {

bool isInteger(const ChartRecord* r) { return r->description.valueType != CVT_DOUBLE; }

// A number of an axis as text: "%ld" for integers, FormatChartValue for doubles.
int numberText(const ChartRecord* r, double v, char* text) {
  if (isInteger(r)) {
    const double t = std::trunc(v);
    const long long n = t > 9e18 ? 9000000000000000000LL : (t < -9e18 ? -9000000000000000000LL : static_cast<long long>(t));
    std::snprintf(text, kChartTextSize, "%lld", n);
  } else {
    FormatChartValue(v, r, text);
  }
  return static_cast<int>(std::strlen(text));
}

// Asks the owner; the answer is cut to the buffer whatever the owner wrote.
int callbackText(ChartHwnd window, ChartRecord* r, int code, std::intptr_t a, char* text) {
  std::memset(text, 0, kChartTextSize);
  if (!r->description.callback) return 0;
  r->description.callback(window, code, a, reinterpret_cast<std::intptr_t>(text), kChartTextSize);
  text[kChartTextMax] = 0;
  return static_cast<int>(std::strlen(text));
}

int valueCallback(ChartHwnd window, ChartRecord* r, int code, const ChartAxis& axis, int index, char* text) {
  ChartValue v{};
  if (isInteger(r)) {
    v.i = static_cast<std::int32_t>(static_cast<std::int64_t>(index) * axis.step.i + axis.origin.i);
  } else {
    v.d = index * axis.step.d + axis.origin.d;
  }
  return callbackText(window, r, code, reinterpret_cast<std::intptr_t>(&v), text);
}

// Kind 1 and 3 in number mode.
int valueNumber(const ChartRecord* r, const ChartAxis& axis, int index, char* text) {
  const int t = r->description.chartType;
  const double origin = AxisNumber(r, axis.origin);
  const double step = AxisNumber(r, axis.step);
  if (t >= 1 && t <= 9) return numberText(r, index * step, text);
  if (t == 11 || t == 42) {
    const int count = r->description.yAxis.count;
    if (count == 0) return 0;
    std::snprintf(text, kChartTextSize, "%lld", static_cast<long long>(index) * 100 / count);
    return static_cast<int>(std::strlen(text));
  }
  if (t == 43) return numberText(r, std::pow(10.0, index), text);
  return numberText(r, origin + index * step, text);
}

}  // namespace

int GetChartLabelText(ChartHwnd window, ChartRecord* r, int kind, int index, char* text) {
  if (!text) return 0;
  text[0] = 0;
  const ChartDescription& d = r->description;
  const int t = d.chartType;
  switch (kind) {
    case 0: {
      const int mode = d.xAxis.labelMode & 0xF;
      // Rows of the x-scaled types stand by their x values, not one per cell: a stored label
      // under a cell would name the wrong row.
      if (IsXScaledType(t) && mode == CLM_TEXTS) return 0;
      if ((d.flags & CHF_CALLBACKXLABELS) || mode == CLM_CALLBACK) {
        return callbackText(window, r, CCB_XLABEL, index, text);
      }
      if (mode == CLM_NUMBERS) {
        const int k = IsXScaledType(t) ? index - r->firstVisibleRow : index;
        return numberText(r, AxisNumber(r, d.xAxis.origin) + static_cast<double>(k) * AxisNumber(r, d.xAxis.step), text);
      }
      if (mode == CLM_TEXTS) {
        if (index < r->ringOffset || index - r->ringOffset >= StoredRowCount(r) || r->rowRecordSize <= 0) return 0;
        std::string buffer(static_cast<std::size_t>(r->rowRecordSize), '\0');
        if (!ReadChartRowRecord(r, index, buffer.data())) return 0;
        const char* label = RowRecordLabel(r, buffer.data());
        const std::size_t n = strnlen(label, kChartTextSize);
        if (n >= static_cast<std::size_t>(kChartTextSize)) return 0;
        std::memcpy(text, label, n);
        text[n] = 0;
        return static_cast<int>(n);
      }
      return 0;
    }
    case 1: {
      const int mode = d.yAxis.labelMode & 0xF;
      if (mode == CLM_CALLBACK) return valueCallback(window, r, CCB_YLABEL, d.yAxis, index, text);
      if (mode == CLM_NUMBERS) return valueNumber(r, d.yAxis, index, text);
      return 0;
    }
    case 2: {
      const int mode = d.zAxis.labelMode & 0xF;
      if (mode == CLM_NUMBERS) {
        return numberText(r, AxisNumber(r, d.zAxis.origin) + static_cast<double>(index) * AxisNumber(r, d.zAxis.step), text);
      }
      if (mode == CLM_TEXTS) {
        if (index < 0 || index >= d.seriesCount) return 0;
        const char* const* names = r->zNames ? r->zNames : d.zAxis.names;
        if (!names || !names[index]) return 0;
        const std::size_t n = strnlen(names[index], kChartTextMax);
        std::memcpy(text, names[index], n);
        text[n] = 0;
        return static_cast<int>(n);
      }
      if (mode == CLM_CALLBACK) return callbackText(window, r, CCB_LEGENDLABEL, index, text);
      return 0;
    }
    case 3: {
      const int mode = r->axis4.labelMode & 0xF;
      if (mode == CLM_CALLBACK) return valueCallback(window, r, CCB_AXIS4LABEL, r->axis4, index, text);
      if (mode == CLM_NUMBERS) return valueNumber(r, r->axis4, index, text);
      return 0;
    }
    default:
      return 0;
  }
}
