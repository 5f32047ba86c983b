"""La police du navigateur réduite aux caractères que le jeu peut écrire, hinting gardé (sans lui, les
pixels des textes changent). Ces caractères : ceux des chaînes des sources du jeu (Latin-1, échappements
« \\xe9 » compris), plus les lettres et chiffres, que le jeu calcule pour les bords de l'échiquier.
Usage : python3 coupePolice.py POLICE SORTIE SOURCE...
"""
import codecs
import re
import string
import sys

from fontTools import subset

chaine = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def caracteresDesSources(sources):
    vus = set(string.ascii_letters + string.digits + ' ')
    for source in sources:
        with open(source, encoding='utf-8') as f:
            for ligne in f:
                if ligne.lstrip().startswith('#include'):
                    continue
                for contenu in chaine.findall(ligne):
                    # Les textes écrits à l'écran sont en Latin-1 par échappements ; une chaîne aux
                    # caractères UTF-8 tels quels va au terminal.
                    if not contenu.isascii():
                        continue
                    octets = codecs.escape_decode(contenu.encode('utf-8'))[0]
                    vus.update(c for c in octets.decode('latin-1') if c.isprintable())
    return ''.join(sorted(vus))


def principal():
    police, sortie, *sources = sys.argv[1:]
    texte = caracteresDesSources(sources)
    # FFTM (dates de FontForge) : fontTools ne sait pas le réduire, il le laisse de toute façon.
    subset.main([police, '--text=' + texte, '--hinting', '--drop-tables+=FFTM', '--output-file=' + sortie])


if __name__ == '__main__':
    principal()
