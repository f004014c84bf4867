// The French block. French typography puts a non-breaking space before "!", "?"
// and ":", written here as \u00a0 (it exists in Windows-1252).
#include "setup/core/language_blocks/language_block.h"

namespace shelvix::setup {

extern const LanguageBlock kFrenchBlock = {
    "FRENCH",
    2,
    200,
    12,
    {0, 0, 0},
    1252,
    0,
    "",
    0x0c,
    0x01,
    {
        "Bienvenue dans",
        "Programme d'installation",
        "Installation",
        "Choisissez le dossier dans lequel vous souhaitez installer ce programme.",
        ".  Lorsque vous êtes prêt, cliquez sur le bouton 'Installer maintenant' et ",
        " sera installé.",
        "Lecteur\u00a0:",
        "Dossier\u00a0:",
        "Dossier choisi\u00a0:",
        "Installer maintenant\u00a0!",
        "Annuler",
        "Ajouter au dossier Programmes",
        "Raccourci dans le menu Démarrer",
        "Raccourci sur le Bureau",
        "Valeurs par défaut",
        "Créer le dossier\u00a0?",
        "Le dossier choisi n'existe pas.  Voulez-vous créer ce dossier et y installer le programme\u00a0?",
        "Oui",
        "Non",
        "Installation de",
        ".  Veuillez patienter...",
        "Avertissement",
        "OK",
        "Ne pas supprimer le fichier JOURNAL d'installation",
        "Information",
        "Avertissement légal",
        "En installant ce programme, vous déclarez avoir lu ce texte, le comprendre et l'accepter.",
        "Annuler l'installation",
        "Installer",
        "Installation réussie",
        "a été installé avec succès sur votre ordinateur\u00a0!",
        "Ouvrir le programme en cliquant sur OK",
        "OK",
        "Erreur d'installation\u00a0! Avez-vous extrait vos fichiers\u00a0?  Ce programme d'installation n'a pas pu "
        "accéder à un ou plusieurs des fichiers dont il a besoin.  Si vous avez reçu ce programme sous forme de "
        "fichier .ZIP, veillez à EXTRAIRE tous les fichiers dans le même dossier avant de lancer l'installation.",
        "ATTENTION\u00a0: aucun programme de désinstallation n'a été trouvé dans ce paquet d'installation.  Vous ne "
        "pourrez donc pas désinstaller ce programme si vous choisissez de l'installer.",
        "Un ou plusieurs des fichiers à installer existent déjà dans le dossier d'installation que vous avez "
        "indiqué.  Vous devez choisir un autre dossier d'installation.",
        "Erreur d'installation\u00a0: une erreur s'est produite pendant l'installation.  Les fichiers d'installation "
        "ne se trouvent probablement pas dans le même dossier que ce programme d'installation.",
        "Erreur d'installation\u00a0: un ou plusieurs raccourcis n'ont pas pu être créés.",
        "Erreur d'installation\u00a0: un problème est survenu lors de la création d'un ou plusieurs raccourcis.  "
        "L'installation va maintenant se poursuivre.",
        "Non valide",
        "Ne pas redémarrer maintenant - je redémarrerai plus tard",
        "L'assistant va installer le programme sur votre ordinateur dans le dossier suivant",
        "Lorsque vous êtes prêt à installer, cliquez sur la flèche ci-dessous",
        "Modifier",
        "J'ai lu ce texte, je le comprends et je l'accepte",
        "Je ne l'accepte pas",
        "Votre ordinateur doit être redémarré pour que ce programme fonctionne correctement. Lorsque vous cliquerez "
        "sur OK, votre ordinateur redémarrera. Enregistrez vos documents ouverts avant de cliquer sur OK.",
        "L'assistant a trouvé",
        "sur votre ordinateur. Il sera mis à jour et placé dans\u00a0:",
        "Il sera mis à jour.",
        "Vous devez choisir un autre dossier d'installation, car une version précédente se trouve déjà dans ce "
        "dossier et restera sur votre ordinateur.",
        "Erreur\u00a0: aucune installation précédente à mettre à jour n'a été trouvée.  Cette installation est une "
        "mise à jour de versions antérieures.  Aucune de ces versions n'a été trouvée sur votre ordinateur\u00a0; il "
        "n'y a donc rien à mettre à jour.",
        "Ce programme n'est pas compatible avec votre version de Windows et ne peut pas être installé.",
        "Ce correctif semble déjà installé.",
        "Rien à mettre à jour ou à corriger.",
        "Ce correctif pourra être supprimé plus tard si vous le souhaitez.",
        "Une fois appliqué, ce correctif ne pourra plus être supprimé.",
        "Cliquez sur 'Suivant' pour appliquer ce correctif à",
        "Le correctif a été installé avec succès.",
        "Description",
        "Suivant",
        "Précédent",
        "Ouvrir le fichier LISEZMOI en cliquant sur OK",
        "ERREUR\u00a0: il semble que vous ne soyez pas administrateur.  L'installation de ce programme exige des "
        "droits d'administrateur.  Pour l'installer, exécutez ce programme en tant qu'administrateur.  Si, en "
        "cliquant avec le bouton droit sur ce fichier .EXE, vous voyez l'option \"Exécuter en tant que\", la "
        "fenêtre qui s'ouvre vous permet d'exécuter ce programme en tant qu'administrateur, à condition de "
        "connaître le mot de passe administrateur.",
        "ou une version ultérieure est nécessaire pour installer ce programme. Votre ordinateur ne remplit pas "
        "cette condition\u00a0; l'installation ne peut donc pas continuer.",
        "Erreur\u00a0: pour installer ce programme, votre ordinateur doit disposer de\u00a0:",
        "Résolution d'écran",
        "Erreur\u00a0: vous ne pouvez pas installer ce programme pour la raison suivante\u00a0:",
        "",
        "",
        "",
        "Vous avez annulé l'installation.  Le programme n'est pas installé.",
        "Composant requis manquant",
        "Pour installer ce programme, votre ordinateur doit disposer de",
        "Vous pouvez facilement télécharger et installer ce composant en cliquant sur le bouton ci-dessous.  Vous "
        "serez dirigé vers une page web de téléchargement.  Une fois le téléchargement terminé, installez le "
        "composant puis relancez ce programme d'installation.",
        "Ce programme d'installation se fermera dès l'ouverture de la page web.",
        "Vous pouvez facilement télécharger et installer ce composant en cliquant sur le bouton ci-dessous.  Il "
        "sera alors téléchargé et installé automatiquement.",
        "Le téléchargement et l'installation de ce composant prennent plusieurs minutes.",
        "Le téléchargement et l'installation du composant requis ont RÉUSSI\u00a0!  Cliquez sur 'OK' pour lancer "
        "l'installation du programme.",
        "ERREUR\u00a0: le téléchargement et l'installation ont échoué, ou un autre problème est survenu.  Veuillez "
        "télécharger et installer le composant manuellement depuis Internet.  L'installation va maintenant "
        "s'arrêter.",
        "Installer ce programme pour moi uniquement",
        "Installer ce programme pour tous les utilisateurs de cet ordinateur",
        "Pour appliquer le correctif à ce programme, il est important de fermer un ou plusieurs des programmes "
        "ouverts.",
        "Il est recommandé de laisser ce programme d'installation les fermer pour vous, mais si vous devez "
        "enregistrer quelque chose dans un programme ouvert, faites-le maintenant avant de cliquer sur \"Oui\".",
        "Voulez-vous que ce programme d'installation les ferme automatiquement avant de continuer\u00a0?",
    }};

}  // namespace shelvix::setup
