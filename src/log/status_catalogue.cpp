/*
 * Maps installer statuses to message ids of the language library through a fixed table, and turns
 * the final status word an update reports into a Status.
 */
#include "log/status_catalogue.h"

namespace logging {
namespace {

// Each row pairs a status number with its message id; statuses without a row (56, 57, 59, 61, 62
// and all above 66) have no message, so ShowStatusError logs "Unknown error" for them.
constexpr StatusRow kCatalogue[] = {
    {1, 18},   {2, 19},   {3, 20},   {4, 21},   {5, 22},   {6, 23},   {7, 24},   {8, 25},
    {9, 26},   {10, 27},  {11, 28},  {12, 29},  {13, 30},  {14, 31},  {15, 32},  {16, 33},
    {17, 34},  {18, 35},  {19, 36},  {20, 37},  {21, 38},  {22, 39},  {23, 40},  {24, 41},
    {25, 42},  {26, 43},  {27, 44},  {28, 45},  {29, 46},  {30, 47},  {31, 48},  {32, 49},
    {33, 50},  {34, 51},  {35, 52},  {36, 62},  {37, 63},  {38, 68},  {39, 69},  {40, 70},
    {41, 67},  {42, 72},  {43, 79},  {44, 82},  {45, 86},  {46, 95},  {47, 96},  {48, 98},
    {49, 104}, {50, 105}, {51, 108}, {52, 165}, {53, 166}, {54, 175}, {55, 180}, {58, 118},
    {60, 121}, {63, 140}, {64, 141}, {65, 142}, {66, 143},
};

}  // namespace

std::span<const StatusRow> StatusCatalogue() {
  return kCatalogue;
}

std::optional<MessageId> StatusMessageId(Status status) {
  // A front-to-back scan where the first matching row wins, e.g. status 41 gives message 67.
  for (const StatusRow& row : kCatalogue) {
    if (row.status == status)
      return row.message;
  }
  return std::nullopt;
}

Status MapFinalStatus(std::uint16_t final_status_word) {
  switch (final_status_word) {
    case 0:
      return status::kOk;
    case 1:
      return status::kProductMissing;
    case 2:
      return status::kAlreadyInstalled;
    case 3:
      return status::kLatestDats;
    case 4:
      return status::kLatestEngine;
    case 5:
      return status::kNoRights;
    case 7:
      return status::kUpdateRejected;
    // Word 6 and every value above 7 fall here.
    default:
      return status::kUnknownCommand;
  }
}

}  // namespace logging
