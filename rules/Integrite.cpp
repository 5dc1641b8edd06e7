#include "core/data/TDataModuleBramVale.h"

using store::Table;

// Placeholder until the integrity rules land.
Table::PostErrorAction TDataModuleBramVale::TableFournisseurPostError(Table&, const store::StoreError&) {
    return Table::PostErrorAction::Fail;
}
Table::PostErrorAction TDataModuleBramVale::TableClientsPostError(Table&, const store::StoreError&) {
    return Table::PostErrorAction::Fail;
}
Table::PostErrorAction TDataModuleBramVale::TableLieuPostError(Table&, const store::StoreError&) {
    return Table::PostErrorAction::Fail;
}
Table::PostErrorAction TDataModuleBramVale::TableFamillePostError(Table&, const store::StoreError&) {
    return Table::PostErrorAction::Fail;
}
Table::PostErrorAction TDataModuleBramVale::TableArtImputPostError(Table&, const store::StoreError&) {
    return Table::PostErrorAction::Fail;
}
