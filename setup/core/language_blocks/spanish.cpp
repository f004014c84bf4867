// The Spanish block (neutral Spanish, formal "usted").
#include "setup/core/language_blocks/language_block.h"

namespace shelvix::setup {

// The Spanish row. Its word is SPANISH, its index is 3 and its base is 300. Primary id 10 is the
// same value as the resource language 0x0a, and the resource sublanguage here is 0x03. Because the
// sublanguage list is all zero, any sublanguage of id 10 selects this row unless SPANISH appears
// in the DISABLELANGUAGE: text. Charset 0 means no font switch. Strings 23 and 33 are both
// "Aceptar", so languageString(323) gives "Aceptar". With the name "App", progressCaption with the
// wait text gives "Instalando App.  Espere, por favor...".
extern const LanguageBlock kSpanishBlock = {
    "SPANISH",
    3,
    300,
    10,
    {0, 0, 0},
    1252,
    0,
    "",
    0x0a,
    0x03,
    {
        "Bienvenido a",
        "Programa de instalación",
        "Instalación",
        "Seleccione la carpeta en la que desea instalar este programa.",
        ".  Cuando esté listo, haga clic en el botón 'Instalar ahora' y ",
        " se instalará.",
        "Unidad:",
        "Carpeta:",
        "Carpeta seleccionada:",
        "¡Instalar ahora!",
        "Cancelar",
        "Agregar a la carpeta Programas",
        "Acceso directo en el menú Inicio",
        "Acceso directo en el escritorio",
        "Valores predeterminados",
        "¿Crear la carpeta?",
        "La carpeta seleccionada no existe.  ¿Desea crear esta carpeta e instalar el programa en ella?",
        "Sí",
        "No",
        "Instalando",
        ".  Espere, por favor...",
        "Aviso",
        "Aceptar",
        "No eliminar el archivo de REGISTRO de la instalación",
        "Información",
        "Aviso legal",
        "Al instalar este programa, usted declara que ha leído este texto, que lo entiende y que lo acepta.",
        "Cancelar la instalación",
        "Instalar",
        "Instalación completada",
        "se ha instalado correctamente en su equipo.",
        "Abrir el programa al hacer clic en Aceptar",
        "Aceptar",
        "¡Error de instalación! ¿Ha extraído los archivos?  Este programa de instalación no pudo acceder a uno o "
        "varios de los archivos que necesita.  Si recibió este programa como archivo .ZIP, asegúrese de EXTRAER "
        "todos los archivos en la misma carpeta antes de ejecutar la instalación.",
        "ADVERTENCIA: no se ha encontrado ningún programa de desinstalación en este paquete.  Esto significa que no "
        "podrá desinstalar este programa si decide instalarlo.",
        "Uno o varios de los archivos que se deben instalar ya existen en la carpeta de instalación indicada.  "
        "Tendrá que elegir otra carpeta de instalación.",
        "Error de instalación: se produjo un error durante la instalación.  Lo más probable es que los archivos de "
        "instalación no se encuentren en la misma carpeta que este programa de instalación.",
        "Error de instalación: no se pudieron crear uno o varios accesos directos.",
        "Error de instalación: hubo un problema al configurar uno o varios accesos directos.  La instalación "
        "continuará ahora.",
        "No válido",
        "No reiniciar ahora; reiniciaré más tarde",
        "El asistente instalará el programa en su equipo en la siguiente carpeta",
        "Cuando esté listo para instalar, haga clic en la flecha de abajo",
        "Cambiar",
        "He leído este texto, lo entiendo y lo acepto",
        "No lo acepto",
        "Es necesario reiniciar el equipo para que este programa funcione correctamente. Al hacer clic en Aceptar, "
        "el equipo se reiniciará. Guarde los documentos abiertos antes de hacer clic en Aceptar.",
        "El asistente ha encontrado",
        "en su equipo. Se actualizará y quedará en:",
        "Se actualizará.",
        "Debe elegir otra carpeta de instalación, porque en esa carpeta ya existe una versión anterior que "
        "permanecerá en su equipo.",
        "Error: no se encontró ninguna instalación anterior que actualizar.  Esta instalación es una actualización "
        "de versiones anteriores.  No se encontró ninguna de esas versiones en su equipo, por lo que no hay nada que "
        "actualizar.",
        "Este programa no es compatible con su versión de Windows y no se puede instalar.",
        "Parece que esta revisión ya está instalada.",
        "No se encontró nada que actualizar o revisar.",
        "Si lo desea, podrá quitar esta revisión más adelante.",
        "Una vez aplicada, esta revisión no se podrá quitar.",
        "Haga clic en 'Siguiente' para aplicar esta revisión a",
        "La revisión se instaló correctamente.",
        "Descripción",
        "Siguiente",
        "Atrás",
        "Abrir el archivo LÉAME al hacer clic en Aceptar",
        "ERROR: parece que usted no es administrador.  Para instalar este programa se necesitan derechos de "
        "administrador.  Para instalarlo, ejecute este programa como administrador.  Si al hacer clic con el botón "
        "derecho en este archivo .EXE ve la opción \"Ejecutar como\", puede usar la ventana que aparece para "
        "ejecutar este programa como administrador, siempre que conozca la contraseña del administrador.",
        "o superior es necesario para instalar este programa. Su equipo no cumple este requisito, por lo que la "
        "instalación no puede continuar.",
        "Error: para instalar este programa, su equipo debe tener:",
        "Resolución de pantalla",
        "Error: no puede instalar este programa por el siguiente motivo:",
        "",
        "",
        "",
        "Ha cancelado la instalación.  El programa no se ha instalado.",
        "Falta un requisito",
        "Para instalar este programa, su equipo debe tener",
        "Puede descargar e instalar fácilmente este componente haciendo clic en el botón de abajo.  Se abrirá una "
        "página web desde la que podrá descargarlo.  Una vez descargado, instale el componente y vuelva a ejecutar "
        "este programa de instalación.",
        "Este programa de instalación se cerrará en cuanto se abra la página web.",
        "Puede descargar e instalar fácilmente este componente haciendo clic en el botón de abajo.  Se descargará e "
        "instalará automáticamente.",
        "La descarga e instalación de este componente tarda varios minutos.",
        "¡La descarga e instalación del componente necesario se completaron CORRECTAMENTE!  Haga clic en 'Aceptar' "
        "para iniciar la instalación del programa.",
        "ERROR: por algún motivo, la descarga y la instalación no se completaron o hay otro problema.  Descargue e "
        "instale el componente manualmente desde Internet.  La instalación terminará ahora.",
        "Instalar este programa solo para mí",
        "Instalar este programa para todos los usuarios de este equipo",
        "Para aplicar la revisión a este programa, es importante cerrar uno o varios de los programas abiertos.",
        "Se recomienda que permita que este programa de instalación los cierre, pero si necesita guardar algo en "
        "algún programa abierto, hágalo ahora antes de hacer clic en \"Sí\".",
        "¿Desea que este programa de instalación los cierre automáticamente antes de continuar?",
    }};

}  // namespace shelvix::setup
