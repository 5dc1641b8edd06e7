#!/usr/bin/env python3
"""Writes the report templates that Bramvale ships (templates/*.frf).

The shipped files are generated so that every list, order, invoice and statistic shares the same
page header, footer, column headings and number formats. Run it from anywhere:

    python3 scripts/modeles/genere_modeles.py [--sortie DOSSIER] [--verifie] [--outil BRAMVALE-REPORT]

--verifie writes nothing and fails when a file of the output folder differs from what would be
written. Before writing, every template is checked: its keys against the file format, every
expression against the variables its family may use, the bindings and handles the window positions
while it prints, and the real field names of the tables. Each text is read back with json.

The files are written in the program's own form: the text made here is handed to
`bramvale-report --reecrit`, which reads it with the program's reader and writes it back with the
writer the template designer saves through (refusing any text that would not read back as the same
template). So a shipped template opened in the designer and saved unchanged keeps its bytes. The
tool is taken from --outil, else from $BRAMVALE_REPORT, else the newest build*/bin/bramvale-report
of the source tree, else the PATH: build it first. A file of the output folder is written only when
its bytes change, through a temporary file renamed over it.
"""

import argparse
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# ---------------------------------------------------------------------------------------------
# What a template may name
# ---------------------------------------------------------------------------------------------

# Fields of the tables a report reads, as the data module declares them (calculated ones included).
CHAMPS = {
    "TableArticle": [
        "CODE_ARTICLE", "LIEU", "DESIGNATION", "UNITE_DEBIT", "QUANTITE", "DATE_CREATION", "REFERENCE",
        "MARQUE", "FOURNISSEUR", "NOTE", "DATE_SORTIE", "DATE_RENTREE", "Famille", "OBSOLETE",
        "DATE_INVENTAIRE", "PRIX_STANDARD", "IMPUTATION", "PRIX_PONDERE", "PRIX_ACHAT", "TYPIQUE",
        "STOCK_SECU", "QTE_CMD", "ValeurStockAchat", "ValeurStockPondere", "ValeurStockStandard", "TVA",
        "prixTTC", "ValeurTVA", "PRIX_HT", "JOKER", "SUBDIVISION", "COEFFICIENT", "UNIT_STOCK",
        "FichierImage",
    ],
    "TableFournisseur": [
        "NOM", "ADRESSE", "ADRESSE2", "CONTACT", "CODEPOSTAL", "VILLE", "PAYS", "TEL", "FAX", "ETAT_PROV",
        "TEL_MOBILE", "E-MAIL", "SITEWEB", "CODE",
    ],
    "TableLieu": ["Lieu", "Designation"],
    "TableFamille": ["Famille", "Designation"],
    "TableUnit": ["Unite", "Designation"],
    "TableImputation": ["Imputation", "Designation"],
    "TableArtImput": ["Article", "Imputation", "ParDefaut"],
    "TableEnCours": [
        "Article", "QteREcu", "QteCmd", "DateRecu", "DateCmd", "Fournisseur", "Cmd_a_Envoyer", "ResteCmd",
        "Increment", "Prix", "PrixQuantite",
    ],
    "TableHistorique": [
        "HistoriqueIndex", "Code_article", "Lieu", "Imputation", "Famille", "Fournisseur", "Mouvement",
        "Date_Mouvement", "Quantite", "PrixTotal", "Joker", "Designation", "Prix_achat", "Prix_standard",
        "Prix_HT", "Subdivision", "Coefficient", "Reference", "Prix_Pondere",
    ],
    "TableArtLieu": ["CodeArticle", "Lieu", "Etat", "Qte"],
    "TableClients": [
        "NOM", "CIVILITE", "CODE", "CONTACT", "ADRESSE", "ADRESSE2", "CODEPOSTAL", "VILLE", "PAYS", "TEL",
        "FAX", "ETAT_PROV", "TEL_MOBILE", "E-MAIL", "SITEWEB",
    ],
    "TableFactures": [
        "NumFacture", "Client", "DateEmission", "DateVente", "ModePayement", "Remise", "Note", "Mention",
        "CodeClient",
    ],
    "TableDetFactures": ["Num", "NumFacture", "Reference", "Designation", "Qte", "PrixHT", "Tva", "MontantHT"],
    "TableCalculTVA": ["TVA", "PrixHT", "PrixTotalHT", "PrixTTC", "ValTva"],
}

LIAISONS = {
    "frDBDataSetArticle": "TableArticle",
    "frDBDataSetFourn": "TableFournisseur",
    "frDBDataSetLieu": "TableLieu",
    "frDBDataSetFamille": "TableFamille",
    "frDBDataSetUnite": "TableUnit",
    "frDBDataSetCmdEnCours": "TableEnCours",
    "frDBDataSetImput": "TableImputation",
    "frDBDataSetEtatStock": "TableArtImput",
    "frDBDataSetHistorique": "TableHistorique",
    "frDBDataSetArtLieu": "TableArtLieu",
    "frDBDataSetClients": "TableClients",
    "frDBDataSetDetailFactures": "TableDetFactures",
    "frDBDataSetCalculTva": "TableCalculTVA",
}

VARIABLES_MOTEUR = {"PAGE#", "TOTALPAGES", "DATE", "HEURE", "LIGNE#", "TITRE", "GROUPE"}
MARQUEURS = {"[ImgLogo]", "[ImgArt]", "[DesigImput]", "[TexteEnTete]", "[TexteFin]"}
FORMATS = {"monnaie", "n0", "n1", "n2", "n3", "n4", "date"}

# Given whatever window prints.
TOUJOURS = {"Monnaie", "TVA"}
HISTORIQUE = {"PrixTotauxEntree", "PrixTotauxPlusEntree", "PrixTotauxSortie", "PrixTotauxFactureSortie",
              "TitrePrix", "ChampPrix"}
STOCK = {"PrixTotauxStandard", "PrixTotauxPondere", "PrixTotauxAchat", "PrixTotauxTTC", "PrixTotauxHT",
         "PrixTotauxTVA", "Filtre"}
COMMANDES = {"PrixTotauxAchat", "MontantTotalHT", "MontantTotalTTC", "MontantTVA", "TypeCmd", "Societe",
             "Adresse1", "Adresse2", "CodeVille", "Pays", "Tel", "Fax", "Info1", "Info2", "Info3", "Info4",
             "AffaireSuivie", "Emet_Tel", "Emet_fax", "Prix"}
FACTURE = {"societe", "adresse1", "adresse2", "codeville", "pays", "tel", "fax", "info1", "info2", "info3",
           "info4", "MontantTotalHT", "MontantTotalTTC", "MontantRemise", "MontantTVA", "Mention",
           "Transcodage"}

# Family: variables, markers, and the bindings or handles positioned while it prints.
FAMILLES = {
    "historique": (HISTORIQUE, set(), {"frDBDataSetHistorique"}),
    "articles": (STOCK, {"[ImgArt]"}, {"frDBDataSetArticle"}),
    "etatstock": (STOCK, set(), {"frDBDataSetArticle", "frDBDataSetEtatStock", "frDBDataSetImput",
                                 "TableArticle", "TableImputation"}),
    "imputation": (set(), {"[DesigImput]"}, {"frDBDataSetImput"}),
    "commandes": (COMMANDES, {"[TexteEnTete]", "[TexteFin]", "[ImgLogo]"},
                  {"frDBDataSetCmdEnCours", "TableArticle", "TableFournisseur"}),
    "facture": (FACTURE, {"[ImgLogo]"}, {"frDBDataSetDetailFactures", "frDBDataSetCalculTva", "TableFactures",
                                         "TableClients"}),
    "arrivage": (set(), set(), {"frDBDataSetCmdEnCours", "TableArticle"}),
    "fournisseurs": (set(), set(), {"frDBDataSetFourn"}),
    "clients": (set(), set(), {"frDBDataSetClients"}),
    "lieu": (set(), set(), {"frDBDataSetLieu"}),
    "famille": (set(), set(), {"frDBDataSetFamille"}),
    "unite": (set(), set(), {"frDBDataSetUnite"}),
    "inventaire": (set(), set(), {"frDBDataSetArtLieu"}),
}

# Every file the program loads, by the window that loads it.
HIST_COLONNES_TRI = ["Code_article", "Lieu", "Imputation", "Famille", "Fournisseur", "Mouvement",
                     "Date_Mouvement", "Quantite", "Prix_Pondere", "Joker", "Reference", "Subdivision",
                     "Coefficient", "Prix_achat", "Prix_standard", "Prix_HT"]
# The file names spell two of the columns differently from their fields.
HIST_NOM_FICHIER = {c: c for c in HIST_COLONNES_TRI}
HIST_NOM_FICHIER["Prix_standard"] = "Prix_Standard"

FICHIERS_ATTENDUS = (
    [f"Hist{HIST_NOM_FICHIER[c]}{s}.frf" for c in HIST_COLONNES_TRI for s in ("", "Stat")]
    + [f"ListArt{p}{i}.frf" for p in ("Achat", "Pondere", "Standard", "PrixTTC", "Autre") for i in ("", "Img")]
    + ["EtatStkArt.frf", "EtatStkDefaut.frf", "EtatStkImput.frf", "EtatStkImputTcc.frf", "Imputation.frf"]
    + [f"Cde{v}{a}.frf" for v in ("", "Reste", "Arrivage")
       for a in ("PasAdr2", "SociPasAdr2", "FourPasAdr2", "AvecAdr2")]
    + ["CdeToutesSociPasAdr2.frf", "CdeToutesSociAvecAdr2.frf", "facture.frf", "ArrivageArticles.frf",
       "fournisseurs.frf", "clients.frf", "lieu.frf", "famille.frf", "unit.frf", "Inventaire.frf"]
)

# ---------------------------------------------------------------------------------------------
# Building blocks
# ---------------------------------------------------------------------------------------------

POLICE = "Arial"
GRIS_ENTETE = "#E4E4E4"
GRIS_GROUPE = "#F1F1F1"
GRIS_TRAIT = "#C8C8C8"
GRIS_TEXTE = "#555555"
TAILLE_LIGNE = 8


def mm(v):
    """Lengths rounded to a tenth of a millimetre, whole numbers written without a decimal."""
    v = round(float(v), 1)
    return int(v) if v == int(v) else v


def police(taille=TAILLE_LIGNE, gras=False, italique=False, couleur=None):
    p = {"nom": POLICE, "taille": taille}
    if gras:
        p["gras"] = True
    if italique:
        p["italique"] = True
    if couleur:
        p["couleur"] = couleur
    return p


ALIGN = {"g": "gauche", "c": "centre", "d": "droite", "j": "justifie"}


def texte(x, y, l, h, contenu, taille=TAILLE_LIGNE, gras=False, italique=False, couleur=None, align="g",
          vertical="milieu", retour=False, etire=False, bordures=None, fond=None, epaisseur=None):
    o = {"type": "texte", "x": mm(x), "y": mm(y), "l": mm(l), "h": mm(h), "texte": contenu,
         "police": police(taille, gras, italique, couleur), "alignement": ALIGN[align], "vertical": vertical,
         "retour": retour}
    if etire:
        o["etire"] = True
    if bordures:
        o["bordures"] = bordures
        o["epaisseur"] = epaisseur if epaisseur is not None else 0.2
    if fond:
        o["fond"] = fond
    return o


def ligne(x, y, l, h=0, epaisseur=0.2, couleur="#000000"):
    return {"type": "ligne", "x": mm(x), "y": mm(y), "l": mm(l), "h": mm(h), "epaisseur": epaisseur,
            "couleur": couleur}


def cadre(x, y, l, h, fond=None, epaisseur=0.2, rayon=0, couleur="#000000"):
    o = {"type": "cadre", "x": mm(x), "y": mm(y), "l": mm(l), "h": mm(h), "epaisseur": epaisseur,
         "couleur": couleur}
    if rayon:
        o["rayon"] = rayon
    if fond:
        o["fond"] = fond
    return o


def image(x, y, l, h, marqueur):
    return {"type": "image", "x": mm(x), "y": mm(y), "l": mm(l), "h": mm(h), "texte": marqueur,
            "proportions": True}


def bande(type_, hauteur, objets, **options):
    b = {"type": type_, "hauteur": mm(hauteur)}
    b.update(options)
    b["objets"] = objets
    return b


class Page:
    """A4 with its margins (left, top, right, bottom); largeur is the printable width."""

    def __init__(self, paysage, marges=None):
        self.paysage = paysage
        self.marges = marges or ([12, 12, 12, 12] if paysage else [15, 12, 15, 12])
        self.largeur = (297 if paysage else 210) - self.marges[0] - self.marges[2]

    def json(self):
        return {"taille": "A4", "orientation": "paysage" if self.paysage else "portrait", "marges": self.marges}


def champ(source, nom, fmt=None):
    return f'[{source}."{nom}"' + (f"|{fmt}" if fmt else "") + "]"


class Col:
    """A column of a list: its heading, the text of its cell, its width (None: takes what is left)."""

    def __init__(self, titre, contenu, largeur=None, align="g", gras=False, retour=False, saisie=False):
        self.titre, self.contenu, self.largeur = titre, contenu, largeur
        self.align, self.gras, self.retour = align, gras, retour
        self.saisie = saisie  # an empty cell with a line to write on


def place(colonnes, largeur):
    """x and width of each column; the flexible ones share the width the others leave."""
    fixe = sum(c.largeur for c in colonnes if c.largeur is not None)
    souples = [c for c in colonnes if c.largeur is None]
    reste = largeur - fixe
    if souples:
        assert reste >= 25 * len(souples), f"colonnes trop larges ({fixe} mm sur {largeur})"
    else:
        assert abs(reste) < 0.01, f"colonnes de {fixe} mm pour {largeur}"
    x, places = 0.0, []
    for c in colonnes:
        l = c.largeur if c.largeur is not None else reste / len(souples)
        places.append((x, l, c))
        x += l
    return places


def entete_colonnes(colonnes, largeur, hauteur=6, avant=0, objets_avant=None):
    """Column headings: bold, on a grey strip ruled above and below. avant leaves room above."""
    objets = list(objets_avant or [])
    objets.append(cadre(0, avant, largeur, hauteur, fond=GRIS_ENTETE, epaisseur=0))
    objets.append(ligne(0, avant, largeur, 0, 0.3))
    objets.append(ligne(0, avant + hauteur, largeur, 0, 0.3))
    for x, l, c in place(colonnes, largeur):
        objets.append(texte(x + 1, avant, l - 2, hauteur, c.titre, gras=True, align=c.align, retour=False))
    return bande("enteteColonnes", avant + hauteur, objets)


def cellules(colonnes, largeur, hauteur, taille=TAILLE_LIGNE, vertical="milieu"):
    objets = []
    for x, l, c in place(colonnes, largeur):
        if c.saisie:
            objets.append(ligne(x + 2, hauteur - 1, l - 4, 0, 0.2, GRIS_TEXTE))
        if c.contenu is None:
            continue
        objets.append(texte(x + 1, 0, l - 2, hauteur, c.contenu, taille=taille, gras=c.gras, align=c.align,
                            vertical=vertical, retour=c.retour))
    return objets


def donnees(liaison, colonnes, largeur, hauteur=5, trait=True, type_="donnees", vertical="milieu",
            en_plus=None, etire=False):
    """One row per record, with a light rule under it. etire: the wrapped columns grow with their
    text and the row with them."""
    objets = list(en_plus or []) + cellules(colonnes, largeur, hauteur, vertical=vertical)
    if trait:
        objets.append(ligne(0, hauteur, largeur, 0, 0.1, GRIS_TRAIT))
    if not etire:
        return bande(type_, hauteur, objets, liaison=liaison)
    for o in objets:
        if o.get("retour"):
            o["etire"] = True
    return bande(type_, hauteur, objets, liaison=liaison, etire=True)


def entete_page(titre, largeur, sous_titre=None, droite="Édité le [DATE]"):
    """Title of a list on every page, its subtitle (filter, sort) and the date, ruled under."""
    objets = [
        texte(0, 0, largeur * 0.7, 7, titre, taille=14, gras=True, vertical="bas"),
        texte(largeur * 0.7, 0, largeur * 0.3, 7, droite, taille=8, align="d", vertical="bas",
              couleur=GRIS_TEXTE),
    ]
    hauteur = 9
    if sous_titre:
        objets.append(texte(0, 7.5, largeur, 5, sous_titre, taille=9))
        hauteur = 14
    objets.append(ligne(0, hauteur - 1, largeur, 0, 0.5))
    return bande("entetePage", hauteur + 1, objets)


def pied_page(largeur, gauche="[TITRE]", milieu="Édité le [DATE] à [HEURE]"):
    return bande("piedPage", 7, [
        ligne(0, 1, largeur, 0, 0.2),
        texte(0, 2, largeur / 3, 4, gauche, taille=7, couleur=GRIS_TEXTE),
        texte(largeur / 3, 2, largeur / 3, 4, milieu, taille=7, align="c", couleur=GRIS_TEXTE),
        texte(largeur * 2 / 3, 2, largeur / 3, 4, "Page [PAGE#] / [TOTALPAGES]", taille=7, align="d"),
    ])


def bloc_totaux(lignes, x, largeur_bloc, y=0, h=5, taille=9):
    """Label and amount per line, right-aligned; the last line bold and framed when asked."""
    objets = []
    for i, (libelle, valeur, fort) in enumerate(lignes):
        yy = y + i * h
        if fort:
            objets.append(cadre(x, yy, largeur_bloc, h, fond=GRIS_ENTETE, epaisseur=0.3))
        objets.append(texte(x + 1, yy, largeur_bloc * 0.6 - 1, h, libelle, taille=taille, gras=fort))
        objets.append(texte(x + largeur_bloc * 0.6, yy, largeur_bloc * 0.4 - 1, h, valeur, taille=taille,
                            gras=fort, align="d"))
    return objets


def resume_totaux(largeur, lignes, titre=None, largeur_bloc=110):
    """The totals of a stock list, in bold, framed together at the right under the last row."""
    objets = [ligne(0, 1, largeur, 0, 0.5)]
    y = 3
    if titre:
        objets.append(texte(largeur - largeur_bloc, y, largeur_bloc, 5, titre, taille=9, gras=True))
        y += 5.5
    x = largeur - largeur_bloc
    objets.append(cadre(x, y, largeur_bloc, 5 * len(lignes) + 1, fond=GRIS_GROUPE, epaisseur=0.3))
    objets += bloc_totaux([(l, v, False) for l, v in lignes], x, largeur_bloc, y + 0.5)
    for o in objets:
        if o["type"] == "texte":
            o["police"]["gras"] = True
    return bande("resume", y + 5 * len(lignes) + 3, objets)


def modele(titre, page, bandes):
    return {"format": "bramvale-etat", "version": 1, "titre": titre, "page": page.json(), "bandes": bandes}


# ---------------------------------------------------------------------------------------------
# Reference lists, reception, inventory, imputations
# ---------------------------------------------------------------------------------------------


def liste_simple(titre, liaison, colonnes, paysage=False, hauteur_ligne=5, resume=None, sous_titre=None,
                 groupe=None):
    page = Page(paysage)
    L = page.largeur
    bandes = [entete_page(titre, L, sous_titre), entete_colonnes(colonnes, L)]
    if groupe:
        condition, libelle = groupe
        bandes.append(bande("enteteGroupe", 7, [
            cadre(0, 1, L, 5.5, fond=GRIS_GROUPE, epaisseur=0),
            texte(1, 1, L - 2, 5.5, libelle, taille=9, gras=True),
        ], condition=condition))
    bandes.append(donnees(liaison, colonnes, L, hauteur_ligne))
    if groupe:
        bandes.append(bande("piedGroupe", 3, []))
    if resume:
        bandes.append(resume)
    bandes.append(pied_page(L))
    return modele(titre, page, bandes)


def code_designation(titre, liaison, cle, titre_cle):
    return liste_simple(titre, liaison, [
        Col(titre_cle, champ(liaison, cle), 40, gras=True),
        Col("Désignation", champ(liaison, "Designation")),
    ])


def fournisseurs():
    f = "frDBDataSetFourn"
    return liste_simple("Liste des fournisseurs", f, [
        Col("Fournisseur / code", [champ(f, "NOM"), champ(f, "CODE")], 44, gras=True),
        Col("Adresse", [champ(f, "ADRESSE"), champ(f, "ADRESSE2")]),
        Col("Ville / pays", [f'{champ(f, "CODEPOSTAL")} {champ(f, "VILLE")}',
                             f'{champ(f, "ETAT_PROV")} {champ(f, "PAYS")}'], 48),
        Col("Téléphone / mobile", [champ(f, "TEL"), champ(f, "TEL_MOBILE")], 28),
        Col("Fax", champ(f, "FAX"), 24),
        Col("Contact", champ(f, "CONTACT"), 32),
        Col("E-mail / site", [champ(f, "E-MAIL"), champ(f, "SITEWEB")], 48),
    ], paysage=True, hauteur_ligne=9)


def clients():
    c = "frDBDataSetClients"
    return liste_simple("Liste des clients", c, [
        Col("Client / code", [f'{champ(c, "CIVILITE")} {champ(c, "NOM")}', champ(c, "CODE")], 50, gras=True),
        Col("Adresse", [champ(c, "ADRESSE"), champ(c, "ADRESSE2")]),
        Col("Ville / pays", [f'{champ(c, "CODEPOSTAL")} {champ(c, "VILLE")}',
                             f'{champ(c, "ETAT_PROV")} {champ(c, "PAYS")}'], 48),
        Col("Téléphone / mobile", [champ(c, "TEL"), champ(c, "TEL_MOBILE")], 28),
        Col("Fax", champ(c, "FAX"), 24),
        Col("Contact", champ(c, "CONTACT"), 30),
        Col("E-mail / site", [champ(c, "E-MAIL"), champ(c, "SITEWEB")], 46),
    ], paysage=True, hauteur_ligne=9)


def inventaire():
    a = "frDBDataSetArtLieu"
    return liste_simple("Résultat d'inventaire", a, [
        Col("Code article", champ(a, "CodeArticle"), 40, gras=True),
        Col("Lieu", champ(a, "Lieu"), 24),
        Col("Constat", champ(a, "Etat"), 32),
        Col("Quantité comptée", champ(a, "Qte", "n2"), 30, align="d"),
        Col("Observations", None),
    ], hauteur_ligne=6)


def imputations():
    page = Page(False)
    L = page.largeur
    i = "frDBDataSetImput"
    colonnes = [Col("Imputation", champ(i, "Imputation"), 60, gras=True), Col("Désignation", None)]
    ligne_imput = bande("donnees", 5, [
        texte(1, 0, 58, 5, champ(i, "Imputation"), gras=True, vertical="haut", retour=True),
        # The program puts the imputation's description in place of the marker.
        texte(61, 0, L - 62, 5, "[DesigImput]", vertical="haut", retour=True, etire=True),
        ligne(0, 5, L, 0, 0.1, GRIS_TRAIT),
    ], liaison=i, etire=True)
    return modele("Liste des imputations", page, [
        entete_page("Liste des imputations", L), entete_colonnes(colonnes, L), ligne_imput, pied_page(L)])


def arrivage():
    e, a = "frDBDataSetCmdEnCours", "TableArticle"
    return liste_simple("Articles en attente de réception", e, [
        Col("Date cde", champ(e, "DateCmd", "date"), 18, align="c"),
        Col("Code article", champ(e, "Article"), 28, gras=True),
        Col("Référence", champ(a, "REFERENCE"), 34),
        Col("Désignation", champ(a, "DESIGNATION")),
        Col("Lieu", champ(a, "LIEU"), 16),
        Col("Unité", champ(a, "UNITE_DEBIT"), 14),
        Col("Qté cdée", champ(e, "QteCmd", "n2"), 17, align="d"),
        Col("Qté reçue", champ(e, "QteREcu", "n2"), 17, align="d"),
        Col("Date reçue", champ(e, "DateRecu", "date"), 18, align="c"),
        Col("Reste", champ(e, "ResteCmd", "n2"), 17, align="d", gras=True),
        Col("Reçu ce jour", None, 24, align="c", saisie=True),
    ], paysage=True, hauteur_ligne=6,
        groupe=(champ(e, "Fournisseur"), f'Fournisseur : {champ(e, "Fournisseur")}'))


# ---------------------------------------------------------------------------------------------
# History
# ---------------------------------------------------------------------------------------------

H = "frDBDataSetHistorique"
# Field: heading, width, alignment, format.
HIST_COLONNES = {
    "Date_Mouvement": ("Date", 17, "c", "date"),
    "Mouvement": ("Mouv.", 14, "g", None),
    "Code_article": ("Code article", 24, "g", None),
    "Reference": ("Référence", 24, "g", None),
    "Designation": ("Désignation", None, "g", None),
    "Lieu": ("Lieu", 13, "g", None),
    "Famille": ("Famille", 16, "g", None),
    "Fournisseur": ("Fournisseur", 26, "g", None),
    "Imputation": ("Imputation", 26, "g", None),
    "Quantite": ("Quantité", 15, "d", "n2"),
    "Prix_Pondere": ("Prix pondéré", 21, "d", "monnaie"),
    "Prix_achat": ("Prix d'achat", 21, "d", "monnaie"),
    "Prix_standard": ("Prix standard", 21, "d", "monnaie"),
    "Prix_HT": ("Prix HT", 21, "d", "monnaie"),
    "Joker": ("Joker", 22, "g", None),
    "Subdivision": ("Subdiv.", 14, "d", "n2"),
    "Coefficient": ("Coeff.", 14, "d", "n2"),
}
HIST_ORDRE = ["Date_Mouvement", "Mouvement", "Code_article", "Reference", "Designation", "Lieu", "Famille",
              "Fournisseur", "Imputation", "Quantite"]
HIST_LIBELLE = {
    "Code_article": "code article", "Lieu": "lieu", "Imputation": "imputation ou numéro de facture",
    "Famille": "famille", "Fournisseur": "fournisseur", "Mouvement": "mouvement",
    "Date_Mouvement": "date du mouvement", "Quantite": "quantité", "Prix_Pondere": "prix pondéré",
    "Joker": "joker", "Reference": "référence", "Subdivision": "subdivision", "Coefficient": "coefficient",
    "Prix_achat": "prix d'achat", "Prix_standard": "prix standard", "Prix_HT": "prix HT",
}


def historique(tri, stat):
    page = Page(True)
    L = page.largeur
    # The sort column comes first, in bold; a column the list does not show otherwise is added.
    ordre = [tri] + [c for c in HIST_ORDRE if c != tri]
    colonnes = []
    for c in ordre:
        titre, largeur, align, fmt = HIST_COLONNES[c]
        colonnes.append(Col(titre, champ(H, c, fmt), largeur, align, gras=(c == tri)))
    colonnes.append(Col("[TitrePrix]", "[ChampPrix]", 20, "d"))
    colonnes.append(Col("Valeur", champ(H, "PrixTotal", "monnaie"), 22, "d", gras=True))

    libelle = HIST_LIBELLE[tri]
    if stat:
        titre = "Statistiques des mouvements"
        sous_titre = f"Totaux par {libelle} ; valorisation : [TitrePrix]"
    else:
        titre = "Historique des mouvements"
        sous_titre = f"Trié par {libelle} ; valorisation : [TitrePrix]"
    bandes = [entete_page(titre, L, sous_titre), entete_colonnes(colonnes, L)]
    if stat:
        fmt = HIST_COLONNES[tri][3]
        bandes.append(bande("enteteGroupe", 8, [
            cadre(0, 1.5, L, 6, fond=GRIS_GROUPE, epaisseur=0),
            texte(1, 1.5, L - 2, 6, f"{libelle[0].upper()}{libelle[1:]} : {champ(H, tri, fmt)}", taille=9,
                  gras=True),
        ], condition=champ(H, tri)))
    bandes.append(donnees(H, colonnes, L, 5))
    if stat:
        # Printed once the report has left the group: the totals include its last record, and the
        # current record is already the next group's, so the footer names its group by [GROUPE].
        totaux = [("Entrées sur commande", "[PrixTotauxEntree]"),
                  ("Entrées hors commande", "[PrixTotauxPlusEntree]"),
                  ("Sorties", "[PrixTotauxSortie]"),
                  ("Sorties facturées", "[PrixTotauxFactureSortie]")]
        objets = [ligne(0, 0.5, L, 0, 0.3),
                  texte(0, 1, L - 4 * 48 - 2, 9, "Totaux : [GROUPE]", taille=9, gras=True, vertical="milieu")]
        l_case = 48
        x0 = L - 4 * l_case
        for n, (lib, var) in enumerate(totaux):
            x = x0 + n * l_case
            objets.append(texte(x, 1, l_case - 2, 4, lib, taille=7, align="d", couleur=GRIS_TEXTE))
            objets.append(texte(x, 5, l_case - 2, 5, var, taille=9, gras=True, align="d"))
        bandes.append(bande("piedGroupe", 13, objets))
    bandes.append(pied_page(L))
    return modele(titre, page, bandes)


# ---------------------------------------------------------------------------------------------
# Article lists and stock state
# ---------------------------------------------------------------------------------------------

A = "frDBDataSetArticle"

LISTES_ARTICLES = {
    # name: title, price columns, totals
    "Achat": ("Stock valorisé au prix d'achat", [
        Col("Prix d'achat", champ(A, "PRIX_ACHAT", "monnaie"), 22, "d"),
        Col("Valeur", champ(A, "ValeurStockAchat", "monnaie"), 24, "d", gras=True),
    ], [("Valeur du stock au prix d'achat", "[PrixTotauxAchat]")]),
    "Pondere": ("Stock valorisé au prix pondéré", [
        Col("Prix pondéré", champ(A, "PRIX_PONDERE", "monnaie"), 22, "d"),
        Col("Valeur", champ(A, "ValeurStockPondere", "monnaie"), 24, "d", gras=True),
    ], [("Valeur du stock au prix pondéré", "[PrixTotauxPondere]")]),
    "Standard": ("Stock valorisé au prix standard", [
        Col("Prix standard", champ(A, "PRIX_STANDARD", "monnaie"), 22, "d"),
        Col("Valeur", champ(A, "ValeurStockStandard", "monnaie"), 24, "d", gras=True),
    ], [("Valeur du stock au prix standard", "[PrixTotauxStandard]")]),
    "PrixTTC": ("Stock valorisé aux prix HT et TTC", [
        Col("Prix HT", champ(A, "PRIX_HT", "monnaie"), 21, "d"),
        Col("[TVA] %", champ(A, "TVA", "n2"), 13, "d"),
        Col("Valeur [TVA]", champ(A, "ValeurTVA", "monnaie"), 20, "d"),
        Col("Prix TTC", champ(A, "prixTTC", "monnaie"), 21, "d", gras=True),
    ], [("Valeur HT du stock", "[PrixTotauxHT]"), ("[TVA] sur le stock", "[PrixTotauxTVA]"),
        ("Valeur TTC du stock", "[PrixTotauxTTC]")]),
    "Autre": ("Liste des articles", [
        Col("Sécurité", champ(A, "STOCK_SECU", "n2"), 16, "d"),
        Col("Qté cde", champ(A, "QTE_CMD", "n2"), 15, "d"),
        Col("Entrée le", champ(A, "DATE_RENTREE", "date"), 18, "c"),
        Col("Sortie le", champ(A, "DATE_SORTIE", "date"), 18, "c"),
    ], []),
}


def liste_articles(genre, images):
    titre, prix, totaux = LISTES_ARTICLES[genre]
    page = Page(True)
    L = page.largeur
    hauteur = 22 if images else 5
    debut = [Col("Code article", champ(A, "CODE_ARTICLE"), 26, gras=True),
             Col("Désignation", champ(A, "DESIGNATION"), None, retour=images),
             Col("Référence", champ(A, "REFERENCE"), 30, retour=images)]
    # With pictures the rows are tall: the brand and family make room for the picture.
    if not images:
        debut.append(Col("Marque", champ(A, "MARQUE"), 18))
    debut.append(Col("Fournisseur", champ(A, "FOURNISSEUR"), 28, retour=images))
    if not images and genre != "PrixTTC":
        debut.append(Col("Famille", champ(A, "Famille"), 18))
    debut += [Col("Lieu", champ(A, "LIEU"), 14),
              Col("Quantité", champ(A, "QUANTITE", "n2"), 16, "d"),
              Col("Unité", champ(A, "UNIT_STOCK"), 13)]
    colonnes = debut + prix
    en_plus = None
    if images:
        colonnes = [Col("Image", None, 26)] + colonnes
        en_plus = [image(1, 1, 24, 20, "[ImgArt]")]
    bandes = [entete_page(titre, L, "Filtre : [Filtre]"), entete_colonnes(colonnes, L),
              donnees(A, colonnes, L, hauteur, en_plus=en_plus, vertical="milieu")]
    if totaux:
        bandes.append(resume_totaux(L, totaux))
    bandes.append(pied_page(L))
    return modele(titre + (" (avec images)" if images else ""), page, bandes)


E = "frDBDataSetEtatStock"
TOTAUX_STOCK = [("Valeur du stock au prix d'achat", "[PrixTotauxAchat]"),
                ("Valeur du stock au prix pondéré", "[PrixTotauxPondere]"),
                ("Valeur du stock au prix standard", "[PrixTotauxStandard]")]


def etat_stock_article():
    """Article by article, each followed by the imputations it may be charged to."""
    page = Page(True)
    L = page.largeur
    colonnes = [Col("Code article", champ(A, "CODE_ARTICLE"), 28, gras=True),
                Col("Désignation", champ(A, "DESIGNATION")),
                Col("Lieu", champ(A, "LIEU"), 14),
                Col("Quantité", champ(A, "QUANTITE", "n2"), 17, "d"),
                Col("Unité", champ(A, "UNIT_STOCK"), 13),
                Col("Prix d'achat", champ(A, "PRIX_ACHAT", "monnaie"), 22, "d"),
                Col("Val. achat", champ(A, "ValeurStockAchat", "monnaie"), 24, "d"),
                Col("Val. pondérée", champ(A, "ValeurStockPondere", "monnaie"), 24, "d"),
                Col("Val. standard", champ(A, "ValeurStockStandard", "monnaie"), 24, "d")]
    detail = bande("detail", 4.5, [
        texte(10, 0, 18, 4.5, "Imputation", taille=7, italique=True, couleur=GRIS_TEXTE),
        texte(29, 0, 60, 4.5, champ(E, "Imputation"), taille=8),
        texte(90, 0, 30, 4.5, f'Par défaut : {champ(E, "ParDefaut")}', taille=7, couleur=GRIS_TEXTE),
        texte(121, 0, L - 122, 4.5, '[TableImputation."Designation"]', taille=7, couleur=GRIS_TEXTE),
    ], liaison=E)
    article = donnees(A, colonnes, L, 5.5, trait=False)
    article["objets"].insert(0, ligne(0, 0, L, 0, 0.1, GRIS_TRAIT))
    return modele("État du stock par article", page, [
        entete_page("État du stock par article et imputation", L, "Filtre : [Filtre]"),
        entete_colonnes(colonnes, L), article, detail,
        resume_totaux(L, TOTAUX_STOCK), pied_page(L)])


def etat_stock_defaut():
    """The pairs in the order chosen in the window, with their article."""
    page = Page(True)
    L = page.largeur
    t = "TableArticle"
    colonnes = [Col("Par défaut", champ(E, "ParDefaut"), 16, "c"),
                Col("Imputation", champ(E, "Imputation"), 40, gras=True),
                Col("Code article", champ(E, "Article"), 26),
                Col("Désignation", champ(t, "DESIGNATION")),
                Col("Quantité", champ(t, "QUANTITE", "n2"), 16, "d"),
                Col("Unité", champ(t, "UNIT_STOCK"), 13),
                Col("Prix d'achat", champ(t, "PRIX_ACHAT", "monnaie"), 21, "d"),
                Col("Val. achat", champ(t, "ValeurStockAchat", "monnaie"), 23, "d"),
                Col("Val. pondérée", champ(t, "ValeurStockPondere", "monnaie"), 23, "d"),
                Col("Val. standard", champ(t, "ValeurStockStandard", "monnaie"), 23, "d")]
    return modele("État du stock par imputation", page, [
        entete_page("État du stock par imputation", L, "Filtre : [Filtre]"),
        entete_colonnes(colonnes, L), donnees(E, colonnes, L, 5),
        resume_totaux(L, TOTAUX_STOCK), pied_page(L)])


def etat_stock_imputation(tcc):
    """Imputation by imputation, its articles under it. The standard (or HT, VAT, TTC) totals start
    again at every imputation, so each article row shows the running total of its imputation: the
    last row of an imputation holds the imputation's total."""
    page = Page(True)
    L = page.largeur
    i, t = "frDBDataSetImput", "TableArticle"
    colonnes = [Col("Code article", champ(t, "CODE_ARTICLE"), 26, gras=True),
                Col("Désignation", champ(t, "DESIGNATION")),
                Col("Lieu", champ(t, "LIEU"), 13),
                Col("Défaut", champ(E, "ParDefaut"), 13, "c"),
                Col("Quantité", champ(t, "QUANTITE", "n2"), 16, "d"),
                Col("Unité", champ(t, "UNIT_STOCK"), 12)]
    if tcc:
        colonnes += [Col("Prix HT", champ(t, "PRIX_HT", "monnaie"), 20, "d"),
                     Col("[TVA] %", champ(t, "TVA", "n2"), 12, "d"),
                     Col("Prix TTC", champ(t, "prixTTC", "monnaie"), 20, "d"),
                     Col("Cumul HT", "[PrixTotauxHT]", 23, "d"),
                     Col("Cumul [TVA]", "[PrixTotauxTVA]", 22, "d"),
                     Col("Cumul TTC", "[PrixTotauxTTC]", 23, "d", gras=True)]
        totaux = TOTAUX_STOCK[:2]
        titre = "État du stock par imputation, HT et TTC"
    else:
        colonnes += [Col("Prix d'achat", champ(t, "PRIX_ACHAT", "monnaie"), 21, "d"),
                     Col("Val. achat", champ(t, "ValeurStockAchat", "monnaie"), 23, "d"),
                     Col("Prix standard", champ(t, "PRIX_STANDARD", "monnaie"), 21, "d"),
                     Col("Val. standard", champ(t, "ValeurStockStandard", "monnaie"), 23, "d"),
                     Col("Cumul standard", "[PrixTotauxStandard]", 24, "d", gras=True)]
        totaux = TOTAUX_STOCK[:2]
        titre = "État du stock par imputation"
    imputation = bande("donnees", 8, [
        cadre(0, 1.5, L, 6, fond=GRIS_GROUPE, epaisseur=0),
        texte(1, 1.5, 90, 6, f'Imputation : {champ(i, "Imputation")}', taille=9, gras=True),
        texte(92, 1.5, L - 93, 6, champ(i, "Designation"), taille=8, couleur=GRIS_TEXTE),
    ], liaison=i)
    return modele(titre, page, [
        entete_page(titre, L, "Filtre : [Filtre]"), entete_colonnes(colonnes, L), imputation,
        donnees(E, colonnes, L, 5, type_="detail"),
        resume_totaux(L, totaux, titre="Totaux du stock"), pied_page(L)])


# ---------------------------------------------------------------------------------------------
# Orders
# ---------------------------------------------------------------------------------------------

C = "frDBDataSetCmdEnCours"
F = "TableFournisseur"
TA = "TableArticle"


def entete_lettre(L, titre_doc, societe, fournisseur, suivi, texte_entete, date, adr2_societe):
    """First-page letterhead: logo and company at the left, addressee in a window-envelope frame at the
    right, then the document's title and the header text."""
    soc = societe
    lignes_soc = [f"[{soc['adresse1']}]"]
    if adr2_societe:
        lignes_soc.append(f"[{soc['adresse2']}]")
    lignes_soc += [f"[{soc['codeville']}]", f"[{soc['pays']}]",
                   f"[{soc['tel']}]", f"[{soc['fax']}]"]
    objets = [
        image(0, 0, 50, 22, "[ImgLogo]"),
        texte(0, 23, 90, 6, f"[{soc['societe']}]", taille=11, gras=True),
        texte(0, 29, 90, 4 * len(lignes_soc), lignes_soc, taille=9, vertical="haut"),
        texte(95, 0, L - 95, 6, date, taille=9, align="d"),
        cadre(95, 28, L - 95, 34, epaisseur=0.2, rayon=2, couleur=GRIS_TRAIT),
    ]
    objets += fournisseur
    if suivi:
        objets.append(texte(0, 64, 90, 8, suivi, taille=8, vertical="haut"))
    y = 74 if suivi else 66
    objets += [
        texte(0, y, L, 8, titre_doc, taille=15, gras=True, vertical="bas"),
        ligne(0, y + 9, L, 0, 0.5),
    ]
    hauteur = y + 11
    if texte_entete:
        objets.append(texte(0, y + 11, L, 5, texte_entete, taille=9, vertical="haut", retour=True, etire=True))
        hauteur = y + 18
    return bande("titre", hauteur, objets, etire=bool(texte_entete))


def bloc_fournisseur(L, adr2):
    lignes = [champ(F, "ADRESSE")]
    if adr2:
        lignes.append(champ(F, "ADRESSE2"))
    lignes += [f'{champ(F, "CODEPOSTAL")} {champ(F, "VILLE")}', champ(F, "PAYS")]
    return [
        texte(100, 31, L - 103, 6, champ(F, "NOM"), taille=11, gras=True),
        texte(100, 37.5, L - 103, 4.5 * len(lignes), lignes, taille=10, vertical="haut"),
    ]


SOCIETE_CDE = {k: v for k, v in [("societe", "Societe"), ("adresse1", "Adresse1"), ("adresse2", "Adresse2"),
                                 ("codeville", "CodeVille"), ("pays", "Pays"), ("tel", "Tel"), ("fax", "Fax")]}

VUES_CDE = {
    # view: subtitle of the columns, columns, whether lines are grouped by supplier
    "": [
        Col("Code article", champ(C, "Article"), 28, gras=True),
        Col("Référence", champ(TA, "REFERENCE"), 36),
        Col("Désignation", champ(TA, "DESIGNATION"), retour=True),
        Col("Unité", champ(TA, "UNITE_DEBIT"), 16),
        Col("Quantité", champ(C, "QteCmd", "n2"), 18, "d", gras=True),
        Col("[Prix]", champ(TA, "PRIX_ACHAT", "monnaie"), 22, "d"),
    ],
    "Arrivage": [
        Col("Date cde", champ(C, "DateCmd", "date"), 17, "c"),
        Col("Code article", champ(C, "Article"), 25, gras=True),
        Col("Référence", champ(TA, "REFERENCE"), 27),
        Col("Désignation", champ(TA, "DESIGNATION"), retour=True),
        Col("Qté cdée", champ(C, "QteCmd", "n2"), 16, "d"),
        Col("Qté reçue", champ(C, "QteREcu", "n2"), 16, "d"),
        Col("Reste", champ(C, "ResteCmd", "n2"), 16, "d", gras=True),
        Col("[Prix]", champ(TA, "PRIX_ACHAT", "monnaie"), 21, "d"),
    ],
    "Reste": [
        Col("Date cde", champ(C, "DateCmd", "date"), 17, "c"),
        Col("Code article", champ(C, "Article"), 24, gras=True),
        Col("Référence", champ(TA, "REFERENCE"), 24),
        Col("Désignation", champ(TA, "DESIGNATION"), retour=True),
        Col("Cdée", champ(C, "QteCmd", "n2"), 14, "d"),
        Col("Reçue", champ(C, "QteREcu", "n2"), 14, "d"),
        Col("Date reçue", champ(C, "DateRecu", "date"), 17, "c"),
        Col("Reste", champ(C, "ResteCmd", "n2"), 14, "d", gras=True),
        Col("[Prix]", champ(TA, "PRIX_ACHAT", "monnaie"), 21, "d"),
    ],
    "Toutes": [
        Col("À env.", champ(C, "Cmd_a_Envoyer"), 12, "c"),
        Col("Date cde", champ(C, "DateCmd", "date"), 17, "c"),
        Col("Code article", champ(C, "Article"), 24, gras=True),
        Col("Référence", champ(TA, "REFERENCE"), 24),
        Col("Désignation", champ(TA, "DESIGNATION"), retour=True),
        Col("Cdée", champ(C, "QteCmd", "n2"), 14, "d"),
        Col("Reçue", champ(C, "QteREcu", "n2"), 14, "d"),
        Col("Reste", champ(C, "ResteCmd", "n2"), 14, "d", gras=True),
        Col("[Prix]", champ(TA, "PRIX_ACHAT", "monnaie"), 21, "d"),
    ],
}


def commande(vue, adr2_societe, adr2_fournisseur):
    page = Page(False)
    L = page.largeur
    colonnes = VUES_CDE[vue]
    suivi = ["Affaire suivie par : [AffaireSuivie]", "[Emet_Tel]   [Emet_fax]"]
    titre_bande = entete_lettre(L, "[TypeCmd]", SOCIETE_CDE, bloc_fournisseur(L, adr2_fournisseur), suivi,
                                "[TexteEnTete]", "Le [DATE]", adr2_societe)
    suite = bande("entetePage", 10, [
        texte(0, 0, L * 0.45, 6, "[TypeCmd]", taille=10, gras=True),
        texte(L * 0.45, 0, L * 0.35, 6, champ(F, "NOM"), taille=9),
        texte(L * 0.8, 0, L * 0.2, 6, "Le [DATE]", taille=8, align="d"),
        ligne(0, 7, L, 0, 0.3),
    ], surPremierePage=False)
    bandes = [suite, titre_bande, entete_colonnes(colonnes, L, avant=3)]
    groupe = vue != ""
    if groupe:
        bandes.append(bande("enteteGroupe", 7, [
            texte(1, 1, L - 2, 5.5, f'Fournisseur : {champ(C, "Fournisseur")}', taille=9, gras=True),
            ligne(0, 6.5, L, 0, 0.1, GRIS_TRAIT),
        ], condition=champ(C, "Fournisseur")))
    bandes.append(donnees(C, colonnes, L, 5.5, etire=True))
    if groupe:
        bandes.append(bande("piedGroupe", 2, []))
    lb = 80
    totaux = bloc_totaux([("Total des achats", "[PrixTotauxAchat]", False),
                          ("Total HT", "[MontantTotalHT]", False),
                          ("Total [TVA]", "[MontantTVA]", False),
                          ("Total TTC", "[MontantTotalTTC]", True)], L - lb, lb, y=4)
    resume = bande("resume", 34, [ligne(0, 1, L, 0, 0.5)] + totaux + [
        texte(0, 28, L, 5, "[TexteFin]", taille=9, vertical="haut", retour=True, etire=True),
    ], etire=True)
    bandes.append(resume)
    bandes.append(bande("piedPage", 12, [
        ligne(0, 1, L, 0, 0.2),
        texte(0, 2, L * 0.8, 3.5, "[Info1]   [Info2]", taille=7, couleur=GRIS_TEXTE),
        texte(0, 5.5, L * 0.8, 3.5, "[Info3]   [Info4]", taille=7, couleur=GRIS_TEXTE),
        texte(L * 0.8, 2, L * 0.2, 4, "Page [PAGE#] / [TOTALPAGES]", taille=7, align="d"),
    ]))
    nom_vue = {"": "Commande", "Arrivage": "Commandes en attente de réception",
               "Reste": "Reste des commandes", "Toutes": "Toutes les commandes"}[vue]
    return modele(nom_vue, page, bandes)


# ---------------------------------------------------------------------------------------------
# Invoice
# ---------------------------------------------------------------------------------------------


def facture():
    page = Page(False)
    L = page.largeur
    d, t, fa, cl = "frDBDataSetDetailFactures", "frDBDataSetCalculTva", "TableFactures", "TableClients"
    societe = {k: k for k in ("societe", "adresse1", "adresse2", "codeville", "pays", "tel", "fax")}
    client = [
        texte(100, 31, L - 103, 6, f'{champ(cl, "CIVILITE")} {champ(cl, "NOM")}', taille=11, gras=True),
        texte(100, 37.5, L - 103, 22, [champ(cl, "ADRESSE"), champ(cl, "ADRESSE2"),
                                       f'{champ(cl, "CODEPOSTAL")} {champ(cl, "VILLE")}', champ(cl, "PAYS")],
              taille=10, vertical="haut"),
    ]
    entete = entete_lettre(L, "Facture n° [Transcodage]", societe, client, None, None,
                           f'Le {champ(fa, "DateEmission", "date")}', True)
    # Reference boxes under the title: client code and dates.
    cases = [("Code client", champ(cl, "CODE")), ("Date d'émission", champ(fa, "DateEmission", "date")),
             ("Date de vente", champ(fa, "DateVente", "date")), ("Contact", champ(cl, "CONTACT"))]
    lc = L / len(cases)
    y = entete["hauteur"]
    for n, (lib, val) in enumerate(cases):
        entete["objets"].append(texte(n * lc, y, lc, 4.5, lib, taille=7, gras=True, align="c",
                                      bordures="tout", fond=GRIS_ENTETE))
        entete["objets"].append(texte(n * lc, y + 4.5, lc, 5.5, val, taille=9, align="c", bordures="tout"))
    entete["hauteur"] = mm(y + 12)

    suite = bande("entetePage", 10, [
        texte(0, 0, L * 0.5, 6, "Facture n° [Transcodage]", taille=10, gras=True),
        texte(L * 0.5, 0, L * 0.5, 6, champ(cl, "NOM"), taille=9, align="d"),
        ligne(0, 7, L, 0, 0.3),
    ], surPremierePage=False)

    lignes = [Col("Référence", champ(d, "Reference"), 30),
              Col("Désignation", champ(d, "Designation"), retour=True),
              Col("Quantité", champ(d, "Qte", "n2"), 17, "d"),
              Col("Prix unit. HT", champ(d, "PrixHT", "monnaie"), 24, "d"),
              Col("[TVA] %", champ(d, "Tva", "n2"), 14, "d"),
              Col("Montant HT", champ(d, "MontantHT", "monnaie"), 26, "d", gras=True)]
    ventilation = [Col("Taux [TVA]", f'{champ(t, "TVA", "n2")} %', 24, "d"),
                   Col("Base HT", champ(t, "PrixTotalHT", "monnaie"), 30, "d"),
                   Col("Montant [TVA]", champ(t, "ValTva", "monnaie"), 30, "d"),
                   Col("Total TTC", champ(t, "PrixTTC", "monnaie"), 30, "d")]
    lv = sum(c.largeur for c in ventilation)
    entete_ventilation = entete_colonnes(ventilation, lv, hauteur=5, avant=11, objets_avant=[
        texte(0, 5, lv, 5, "Détail de la [TVA]", taille=9, gras=True),
    ])
    lb = 80
    totaux = bloc_totaux([(f'Remise ({champ(fa, "Remise", "n2")} %)', "[MontantRemise]", False),
                          ("Total HT net", "[MontantTotalHT]", False),
                          ("Total [TVA]", "[MontantTVA]", False),
                          ("Net à payer TTC", "[MontantTotalTTC]", True)], L - lb, lb, y=5, h=5.5)
    resume = bande("resume", 30, totaux + [
        texte(0, 5, L - lb - 8, 6, "[Mention]", taille=8, italique=True, vertical="haut", retour=True,
              etire=True),
    ], etire=True)
    pied = bande("piedPage", 12, [
        ligne(0, 1, L, 0, 0.2),
        texte(0, 2, L * 0.8, 3.5, "[info1]   [info2]", taille=7, couleur=GRIS_TEXTE),
        texte(0, 5.5, L * 0.8, 3.5, "[info3]   [info4]", taille=7, couleur=GRIS_TEXTE),
        texte(L * 0.8, 2, L * 0.2, 4, "Page [PAGE#] / [TOTALPAGES]", taille=7, align="d"),
    ])
    ligne_facture = donnees(d, lignes, L, 5.5, etire=True)
    return modele("Facture", page, [
        suite, entete, entete_colonnes(lignes, L, avant=2), ligne_facture,
        entete_ventilation, donnees(t, ventilation, lv, 5),
        resume, pied])


# ---------------------------------------------------------------------------------------------
# All templates
# ---------------------------------------------------------------------------------------------


def tous():
    """File name -> (family, template)."""
    m = {}
    for c in HIST_COLONNES_TRI:
        for stat in (False, True):
            m[f"Hist{HIST_NOM_FICHIER[c]}{'Stat' if stat else ''}.frf"] = ("historique", historique(c, stat))
    for genre in LISTES_ARTICLES:
        for img in (False, True):
            m[f"ListArt{genre}{'Img' if img else ''}.frf"] = ("articles", liste_articles(genre, img))
    m["EtatStkArt.frf"] = ("etatstock", etat_stock_article())
    m["EtatStkDefaut.frf"] = ("etatstock", etat_stock_defaut())
    m["EtatStkImput.frf"] = ("etatstock", etat_stock_imputation(False))
    m["EtatStkImputTcc.frf"] = ("etatstock", etat_stock_imputation(True))
    m["Imputation.frf"] = ("imputation", imputations())
    # Company's second address line, supplier's second address line, by file name.
    adresses = {"PasAdr2": (False, False), "SociPasAdr2": (False, True), "FourPasAdr2": (True, False),
                "AvecAdr2": (True, True)}
    for vue in ("", "Reste", "Arrivage"):
        for suffixe, (soc, four) in adresses.items():
            m[f"Cde{vue}{suffixe}.frf"] = ("commandes", commande(vue, soc, four))
    # All lines: chosen by the company's line only; the supplier's line is printed when it has one.
    m["CdeToutesSociPasAdr2.frf"] = ("commandes", commande("Toutes", False, True))
    m["CdeToutesSociAvecAdr2.frf"] = ("commandes", commande("Toutes", True, True))
    m["facture.frf"] = ("facture", facture())
    m["ArrivageArticles.frf"] = ("arrivage", arrivage())
    m["fournisseurs.frf"] = ("fournisseurs", fournisseurs())
    m["clients.frf"] = ("clients", clients())
    m["lieu.frf"] = ("lieu", code_designation("Liste des lieux de stockage", "frDBDataSetLieu", "Lieu", "Lieu"))
    m["famille.frf"] = ("famille", code_designation("Liste des familles", "frDBDataSetFamille", "Famille",
                                                    "Famille"))
    m["unit.frf"] = ("unite", code_designation("Liste des unités", "frDBDataSetUnite", "Unite", "Unité"))
    m["Inventaire.frf"] = ("inventaire", inventaire())
    return m


# ---------------------------------------------------------------------------------------------
# Checks
# ---------------------------------------------------------------------------------------------

CLES_RACINE = {"format", "version", "titre", "page", "bandes"}
CLES_PAGE = {"taille", "orientation", "marges"}
CLES_BANDE = {"type", "hauteur", "objets", "liaison", "condition", "nouvellePage", "surPremierePage", "etire"}
TYPES_BANDE = {"titre", "entetePage", "enteteColonnes", "donnees", "detail", "enteteGroupe", "piedGroupe",
               "resume", "piedPage"}
CLES_OBJET = {"type", "x", "y", "l", "h", "nom"}
CLES_TYPE = {
    "texte": {"texte", "police", "alignement", "vertical", "retour", "etire", "bordures", "epaisseur", "couleur",
              "fond"},
    "image": {"texte", "fichier", "proportions"},
    "ligne": {"epaisseur", "couleur"},
    "cadre": {"rayon", "epaisseur", "couleur", "fond"},
    "codebarre": {"texte", "lisible", "police"},
}
CLES_POLICE = {"nom", "taille", "gras", "italique", "souligne", "couleur"}
RE_CHAMP = re.compile(r'^(.+)\."([^"]+)"$')
RE_COULEUR = re.compile(r"^#[0-9A-Fa-f]{6}$")


class ErreurModele(Exception):
    pass


def expressions(ligne_texte):
    """The bracketed expressions of a line, cut as the program cuts them: (name, format)."""
    out, i, n = [], 0, len(ligne_texte)
    while i < n:
        if ligne_texte[i] != "[":
            i += 1
            continue
        if i + 1 < n and ligne_texte[i + 1] == "[":
            i += 2
            continue
        fin, guillemets = -1, False
        for j in range(i + 1, n):
            if ligne_texte[j] == '"':
                guillemets = not guillemets
            elif ligne_texte[j] == "]" and not guillemets:
                fin = j
                break
        if fin < 0:
            raise ErreurModele(f"crochet non fermé dans « {ligne_texte} »")
        dedans = ligne_texte[i + 1:fin]
        nom, fmt = dedans, ""
        barre = dedans.rfind("|")
        if barre >= 0 and '"' not in dedans[barre:]:
            nom, fmt = dedans[:barre], dedans[barre + 1:].strip()
            if fmt not in FORMATS:
                raise ErreurModele(f"format inconnu « {fmt} »")
        nom = nom.strip()
        if not nom:
            raise ErreurModele("expression vide")
        out.append((nom, fmt))
        i = fin + 1
    return out


def verifie_expression(nom, famille, ou):
    variables, _, sources = FAMILLES[famille]
    m = RE_CHAMP.match(nom)
    if m:
        source, nom_champ = m.group(1), m.group(2)
        if source not in sources:
            raise ErreurModele(f"{ou} : « {source} » n'est pas lu pour cette famille")
        table = LIAISONS.get(source, source)
        if nom_champ not in CHAMPS[table]:
            raise ErreurModele(f"{ou} : {table} n'a pas de champ « {nom_champ} »")
        return
    if nom.upper() in VARIABLES_MOTEUR:
        return
    if nom not in variables and nom not in TOUJOURS:
        raise ErreurModele(f"{ou} : variable « {nom} » inconnue pour cette famille")


def verifie_texte(contenu, famille, ou, image=False):
    lignes = contenu if isinstance(contenu, list) else [contenu]
    if not all(isinstance(x, str) for x in lignes):
        raise ErreurModele(f"{ou} : texte invalide")
    _, marqueurs, _ = FAMILLES[famille]
    if lignes and lignes[0] in MARQUEURS:
        if lignes[0] not in marqueurs:
            raise ErreurModele(f"{ou} : marqueur {lignes[0]} non donné pour cette famille")
        lignes = lignes[1:]
    elif image:
        raise ErreurModele(f"{ou} : image sans marqueur")
    for l in lignes:
        for nom, _ in expressions(l):
            verifie_expression(nom, famille, ou)


def verifie_cles(d, permises, ou):
    inconnues = set(d) - permises
    if inconnues:
        raise ErreurModele(f"{ou} : clés inconnues {sorted(inconnues)}")


def verifie(nom_fichier, famille, m):
    verifie_cles(m, CLES_RACINE, nom_fichier)
    assert m["format"] == "bramvale-etat" and m["version"] == 1
    verifie_cles(m["page"], CLES_PAGE, nom_fichier)
    p = m["page"]
    largeur = (297 if p["orientation"] == "paysage" else 210) - p["marges"][0] - p["marges"][2]
    hauteur_page = (210 if p["orientation"] == "paysage" else 297) - p["marges"][1] - p["marges"][3]
    donnees_vues = 0
    for nb, b in enumerate(m["bandes"], 1):
        ou_b = f"{nom_fichier}, bande {nb} ({b.get('type')})"
        verifie_cles(b, CLES_BANDE, ou_b)
        if b["type"] not in TYPES_BANDE:
            raise ErreurModele(f"{ou_b} : type inconnu")
        if b["type"] in ("donnees", "detail"):
            if b.get("liaison") not in LIAISONS:
                raise ErreurModele(f"{ou_b} : liaison « {b.get('liaison')} » inconnue")
            if b["liaison"] not in FAMILLES[famille][2]:
                raise ErreurModele(f"{ou_b} : liaison non lue pour cette famille")
            donnees_vues += b["type"] == "donnees"
        elif "liaison" in b:
            raise ErreurModele(f"{ou_b} : liaison sur une bande qui n'en lit pas")
        if b["type"] == "enteteGroupe":
            exprs = expressions(b.get("condition", ""))
            if not exprs:
                raise ErreurModele(f"{ou_b} : groupe sans condition")
            for nom, _ in exprs:
                verifie_expression(nom, famille, ou_b)
        if not 0 < b["hauteur"] < hauteur_page / 2:
            raise ErreurModele(f"{ou_b} : hauteur {b['hauteur']}")
        for no, o in enumerate(b["objets"], 1):
            ou = f"{ou_b}, objet {no}"
            t = o["type"]
            if t not in CLES_TYPE:
                raise ErreurModele(f"{ou} : type inconnu")
            verifie_cles(o, CLES_OBJET | CLES_TYPE[t], ou)
            if "police" in o:
                verifie_cles(o["police"], CLES_POLICE, ou)
            for cle in ("couleur", "fond"):
                if cle in o and not RE_COULEUR.match(o[cle]):
                    raise ErreurModele(f"{ou} : couleur « {o[cle]} »")
            # Everything stays inside the printable width and its band.
            if o["x"] < 0 or o["x"] + o["l"] > largeur + 0.05 or o["y"] < 0 or o["y"] + o["h"] > b["hauteur"] + 0.05:
                raise ErreurModele(f"{ou} : hors de sa bande ({o['x']}, {o['y']}, {o['l']}, {o['h']})")
            if t in ("texte", "image", "codebarre"):
                verifie_texte(o.get("texte", ""), famille, ou, image=(t == "image"))
    if famille not in ("facture",) and donnees_vues != 1:
        raise ErreurModele(f"{nom_fichier} : {donnees_vues} bandes de données")
    if not any("[PAGE#]" in json.dumps(o, ensure_ascii=False)
               for b in m["bandes"] if b["type"] == "piedPage" for o in b["objets"]):
        raise ErreurModele(f"{nom_fichier} : pas de numéro de page")


# ---------------------------------------------------------------------------------------------
# Writing
# ---------------------------------------------------------------------------------------------


def en_json(m):
    """One key per line at the top, one band header per line, one object per line: a file that
    reads and edits well by hand."""
    def un(v):
        return json.dumps(v, ensure_ascii=False)

    lignes = ["{"]
    for cle in ("format", "version", "titre", "page"):
        lignes.append(f"  {un(cle)}: {un(m[cle])},")
    lignes.append('  "bandes": [')
    for nb, b in enumerate(m["bandes"]):
        tete = {k: v for k, v in b.items() if k != "objets"}
        lignes.append("    {" + un(tete)[1:-1] + ', "objets": [')
        for no, o in enumerate(b["objets"]):
            lignes.append("      " + un(o) + ("," if no + 1 < len(b["objets"]) else ""))
        lignes.append("    ]}" + ("," if nb + 1 < len(m["bandes"]) else ""))
    lignes.append("  ]")
    lignes.append("}")
    return "\n".join(lignes) + "\n"


def outil_reecriture(racine, demande):
    """The bramvale-report that puts the texts in the program's form."""
    if demande:
        return demande
    if os.environ.get("BRAMVALE_REPORT"):
        return os.environ["BRAMVALE_REPORT"]
    construits = [c for c in glob.glob(os.path.join(racine, "build*", "bin", "bramvale-report"))
                  if os.access(c, os.X_OK)]
    if construits:
        return max(construits, key=os.path.getmtime)
    trouve = shutil.which("bramvale-report")
    if trouve:
        return trouve
    sys.exit("bramvale-report est introuvable : construisez-le (cible bramvale-report) ou donnez --outil")


def forme_programme(textes, outil):
    """The texts as the program's writer writes them, by name: bytes."""
    with tempfile.TemporaryDirectory(prefix="modeles-") as dossier:
        chemins = []
        for nom, t in textes.items():
            chemin = os.path.join(dossier, nom)
            with open(chemin, "w", encoding="utf-8", newline="\n") as f:
                f.write(t)
            chemins.append(chemin)
        r = subprocess.run([outil, "--reecrit"] + chemins, capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit(f"{outil} --reecrit a refusé les modèles (s'il est d'une version sans --reecrit, "
                     f"construisez-le ou donnez --outil) :\n{(r.stderr or r.stdout).strip()}")
        formes = {}
        for nom in textes:
            with open(os.path.join(dossier, nom), "rb") as f:
                formes[nom] = f.read()
        return formes


def ecrit_si_change(chemin, octets):
    """Writes the file only when its bytes change, whole: a temporary file renamed over it."""
    if os.path.exists(chemin):
        with open(chemin, "rb") as f:
            if f.read() == octets:
                return False
    dossier = os.path.dirname(chemin)
    fd, temporaire = tempfile.mkstemp(prefix=".modele-", dir=dossier)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(octets)
        os.chmod(temporaire, 0o644)
        os.replace(temporaire, chemin)
    except BaseException:
        if os.path.exists(temporaire):
            os.unlink(temporaire)
        raise
    return True


def main():
    racine = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap = argparse.ArgumentParser(description="Écrit les modèles d'impression livrés avec Bramvale.")
    ap.add_argument("--sortie", default=os.path.join(racine, "templates"))
    ap.add_argument("--verifie", action="store_true", help="compare sans rien écrire")
    ap.add_argument("--outil", help="le bramvale-report qui écrit les modèles dans la forme du programme")
    args = ap.parse_args()

    modeles = tous()
    manquants = set(FICHIERS_ATTENDUS) - set(modeles)
    en_trop = set(modeles) - set(FICHIERS_ATTENDUS)
    if manquants or en_trop:
        sys.exit(f"fichiers manquants {sorted(manquants)}, en trop {sorted(en_trop)}")
    textes = {}
    try:
        for nom, (famille, m) in sorted(modeles.items()):
            verifie(nom, famille, m)
            texte_json = en_json(m)
            if json.loads(texte_json) != m:
                raise ErreurModele(f"{nom} : relu différent")
            textes[nom] = texte_json
    except ErreurModele as e:
        sys.exit(f"modèle refusé : {e}")
    formes = forme_programme(textes, outil_reecriture(racine, args.outil))

    differents = []
    if not args.verifie:
        os.makedirs(args.sortie, exist_ok=True)
    for nom, octets in formes.items():
        chemin = os.path.join(args.sortie, nom)
        if args.verifie:
            actuel = None
            if os.path.exists(chemin):
                with open(chemin, "rb") as f:
                    actuel = f.read()
            if actuel != octets:
                differents.append(nom)
        elif ecrit_si_change(chemin, octets):
            differents.append(nom)
    # Read back what is on disk: it must be the text just made.
    if not args.verifie:
        for nom, octets in formes.items():
            with open(os.path.join(args.sortie, nom), "rb") as f:
                if f.read() != octets:
                    sys.exit(f"{nom} : le fichier écrit ne se relit pas à l'identique")
    if args.verifie:
        if differents:
            sys.exit("modèles à régénérer : " + ", ".join(differents))
        print(f"{len(formes)} modèles à jour")
    else:
        print(f"{len(formes)} modèles vérifiés, {len(differents)} écrits dans {args.sortie}")


if __name__ == "__main__":
    main()
