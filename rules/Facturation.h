#pragma once

class TDataModuleBramVale;

// The invoice lines: adding one (line, stock exit and history), putting one back.
namespace regles {} // namespace regles
